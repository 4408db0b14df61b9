#pragma once
// A store that keeps what a kill would leave on disk at each moment: a copy
// of every value after each write outside a write group, and after the end of
// each outermost group, the points at which the SQLite profile commits.
// Reads go through a MemoryStore, so the game meets the usual reading rules.

#include "Ledger.h"

#include "engine/platform/store/MemoryStore.h"

#include <cmath>
#include <vector>

namespace reliability {

class Journal : public engine::KeyValueStore {
public:
	using KeyValueStore::GetInt;
	int GetInt(const std::string &key, int defaultValue) const override { return live.GetInt(key, defaultValue); }
	float GetFloat(const std::string &key, float defaultValue) const override { return live.GetFloat(key, defaultValue); }
	std::string GetString(const std::string &key, const std::string &defaultValue) const override
	{
		return live.GetString(key, defaultValue);
	}

	void SetInt(const std::string &key, int value) override
	{
		live.SetInt(key, value);
		Written(key, static_cast<long long>(value));
	}
	void SetFloat(const std::string &key, float value) override
	{
		live.SetFloat(key, value);
		if(!std::isnan(value))
			Written(key, static_cast<double>(value));
	}
	void SetString(const std::string &key, const std::string &value) override
	{
		live.SetString(key, value);
		Written(key, value);
	}

	bool HasKey(const std::string &key) const override { return live.HasKey(key); }
	void DeleteKey(const std::string &key) override
	{
		live.DeleteKey(key);
		values.erase(key);
		Commit();
	}
	void DeleteAll() override
	{
		live.DeleteAll();
		values.clear();
		Commit();
	}

	void BeginWriteGroup() override { ++depth; }
	void EndWriteGroup() override
	{
		if(depth > 0 && --depth == 0)
			Commit();
	}

	/// Every state the disk held, oldest first.
	const std::vector<Values> &Durable() const { return durable; }

private:
	void Written(const std::string &key, Value value)
	{
		values[key] = std::move(value);
		Commit();
	}
	void Commit()
	{
		if(depth == 0)
			durable.push_back(values);
	}

	engine::MemoryStore live{"journal"};
	Values values;
	int depth = 0;
	std::vector<Values> durable;
};

} // namespace reliability
