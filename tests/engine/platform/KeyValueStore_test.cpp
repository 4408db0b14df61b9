// The reading and writing rules every store must share, run against the test
// store and the SQLite profile alike. For SQLite each check reads from a
// freshly reopened file, so it covers persistence as well as the cache.

#include "engine/core/Log.h"
#include "engine/platform/store/MemoryStore.h"
#include "engine/platform/store/SqliteStore.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace engine::test {
namespace {

// Runs one set of typed tests over two kinds of store, each wrapped in a maker that the StoreTest
// fixture owns. A test writes through Store() and reads back through Reopen(), while Put and
// ExpectReadsBack turn table entries into the typed calls. A reference taken from Store() must not
// be used after Reopen(), since the SQLite maker destroys the old store there.
struct MemoryMaker {
	MemoryStore store;

	KeyValueStore &Store() { return store; }
	// Nothing to reopen from: the same store is what a later read sees.
	KeyValueStore &Reopen() { return store; }
};

struct SqliteMaker {
	// Declared before the store so that it is destroyed after it: the database is closed before
	// its directory object goes.
	TempDir dir;
	std::unique_ptr<SqliteStore> store = std::make_unique<SqliteStore>(dir / "profile.db");

	KeyValueStore &Store() { return *store; }
	KeyValueStore &Reopen()
	{
		// Close first: make_unique alone would build the new store while the old one still had the
		// file open, and a profile takes only one writer at a time.
		store.reset();
		store = std::make_unique<SqliteStore>(dir / "profile.db");
		EXPECT_TRUE(store->IsPersistent()) << store->Problem();
		return *store;
	}
};

using Stored = std::variant<int, float, std::string>;

// The alternative held by the value is the entry's kind: 5 goes through SetInt, 0.1f through
// SetFloat.
struct Entry {
	std::string key;
	Stored value;
};

// Edges of each kind, and strings and keys that would break SQL built as text.
const std::vector<Entry> entries = {
	{"zero", 0},
	{"int.min", INT_MIN},
	{"int.max", INT_MAX},
	{"minus one", -1},
	{"tenth", 0.1f},
	{"third", 1.f / 3.f},
	{"float.max", FLT_MAX},
	{"float.denormal", std::numeric_limits<float>::denorm_min()},
	{"negative zero", -0.f},
	{"infinity", std::numeric_limits<float>::infinity()},
	{"empty", std::string()},
	{"quotes", std::string("it's \"quoted\"")},
	{"injection", std::string("x'); DROP TABLE prefs; --")},
	{"utf-8", std::string("M\xc3\xb6rk\xc3\xb6 \xe2\x9c\x93")},
	{"embedded nul", std::string("a\0b", 3)},
	{"key 'with' \"quotes\"; --", 5},
};

// None of the three defaults occurs in the entries, so a default returned by mistake cannot look
// like a stored value.
constexpr int intDefault = -7;
constexpr float floatDefault = -7.5f;
const std::string stringDefault = "default";

void Put(KeyValueStore &store, const Entry &entry)
{
	if(const int *i = std::get_if<int>(&entry.value))
		store.SetInt(entry.key, *i);
	else if(const float *f = std::get_if<float>(&entry.value))
		store.SetFloat(entry.key, *f);
	else
		store.SetString(entry.key, std::get<std::string>(entry.value));
}

// Reads the entry as every kind: its own gives it back (floats bit for bit),
// the others give their default.
void ExpectReadsBack(const KeyValueStore &store, const Entry &entry)
{
	SCOPED_TRACE("key: " + entry.key);
	EXPECT_TRUE(store.HasKey(entry.key));
	// Exactly one of these pointers is set. For "tenth", f points to 0.1f, so GetInt must give -7
	// and GetString "default".
	const int *i = std::get_if<int>(&entry.value);
	const float *f = std::get_if<float>(&entry.value);
	const std::string *s = std::get_if<std::string>(&entry.value);
	EXPECT_EQ(store.GetInt(entry.key, intDefault), i ? *i : intDefault);
	// Compared as bits because -0.f == 0.f, which would hide a lost sign.
	EXPECT_EQ(std::bit_cast<std::uint32_t>(store.GetFloat(entry.key, floatDefault)),
		std::bit_cast<std::uint32_t>(f ? *f : floatDefault));
	EXPECT_EQ(store.GetString(entry.key, stringDefault), s ? *s : stringDefault);
}

template<class Maker>
class StoreTest : public testing::Test {
protected:
	Maker maker;
};

struct MakerNames {
	template<class Maker>
	static std::string GetName(int)
	{
		return std::is_same_v<Maker, MemoryMaker> ? "Memory" : "Sqlite";
	}
};

using Makers = testing::Types<MemoryMaker, SqliteMaker>;
TYPED_TEST_SUITE(StoreTest, Makers, MakerNames);

TYPED_TEST(StoreTest, ReadsGiveTheStoredKindAndDefaultsOtherwise)
{
	for(const Entry &entry : entries)
		Put(this->maker.Store(), entry);
	const KeyValueStore &store = this->maker.Reopen();
	for(const Entry &entry : entries)
		ExpectReadsBack(store, entry);

	EXPECT_FALSE(store.HasKey("absent"));
	EXPECT_EQ(store.GetInt("absent"), 0);
	EXPECT_EQ(store.GetInt("absent", intDefault), intDefault);
	EXPECT_EQ(store.GetFloat("absent", floatDefault), floatDefault);
	EXPECT_EQ(store.GetString("absent", stringDefault), stringDefault);
}

TYPED_TEST(StoreTest, LastWriteWinsWhateverItsKind)
{
	const std::vector<Entry> writes = {{"k", 3}, {"k", std::string("three")}, {"k", 3.5f}, {"k", 4}};
	for(const Entry &write : writes)
	{
		Put(this->maker.Store(), write);
		// Checked after each write, so a leftover of the former kind shows: once "three" is
		// stored, GetInt must give -7 and not the earlier 3.
		ExpectReadsBack(this->maker.Reopen(), write);
	}
}

TYPED_TEST(StoreTest, DeleteKeyRemovesOneAndDeleteAllEvery)
{
	for(const Entry &entry : entries)
		Put(this->maker.Store(), entry);
	// The first entry holds 0, which is also GetInt's own default, so the check below passes -7 to
	// tell a deleted key from a stored 0.
	this->maker.Store().DeleteKey(entries.front().key);
	this->maker.Store().DeleteKey("never stored");

	KeyValueStore &store = this->maker.Reopen();
	EXPECT_FALSE(store.HasKey(entries.front().key));
	EXPECT_EQ(store.GetInt(entries.front().key, intDefault), intDefault);
	for(size_t i = 1; i < entries.size(); ++i)
		ExpectReadsBack(store, entries[i]);

	store.DeleteAll();
	// Written after the wipe through the same store, to show that it still takes writes and that
	// the wipe does not swallow later ones.
	store.SetInt("after", 9);
	const KeyValueStore &emptied = this->maker.Reopen();
	for(const Entry &entry : entries)
		EXPECT_FALSE(emptied.HasKey(entry.key)) << entry.key;
	EXPECT_EQ(emptied.GetInt("after"), 9);
}

TYPED_TEST(StoreTest, WrongKindReadGivesTheDefaultAndWarnsOncePerKey)
{
	KeyValueStore &store = this->maker.Store();
	store.SetInt("coins", 12);
	store.SetFloat("volume", 0.5f);
	store.SetString("name", "Ada");
	LogCapture capture;

	// Each pass makes six wrong-kind reads, two per key, so 18 in all must leave only three log
	// lines.
	for(int frame = 0; frame < 3; ++frame)
	{
		EXPECT_EQ(store.GetFloat("coins", floatDefault), floatDefault);
		EXPECT_EQ(store.GetString("coins", stringDefault), stringDefault);
		EXPECT_EQ(store.GetInt("volume", intDefault), intDefault);
		EXPECT_EQ(store.GetInt("volume"), 0);
		EXPECT_EQ(store.GetInt("name", intDefault), intDefault);
		EXPECT_EQ(store.GetFloat("name", floatDefault), floatDefault);
		// Reads of the right kind are not disturbed and say nothing.
		EXPECT_EQ(store.GetInt("coins", intDefault), 12);
		EXPECT_EQ(store.GetString("name", stringDefault), "Ada");
	}

	const std::vector<std::pair<std::string, std::string>> keyAndKind = {
		{"coins", "int"}, {"volume", "float"}, {"name", "string"}};
	for(const auto &[key, kind] : keyAndKind)
	{
		// The quotes are part of the search, so a key is not matched inside a longer word. The
		// kind looked for below is the stored one, not the one asked for.
		ASSERT_EQ(capture.Count("'" + key + "'"), 1) << key;
		for(const LogCapture::Line &line : capture.Lines())
		{
			if(line.text.find("'" + key + "'") != std::string::npos)
			{
				EXPECT_NE(line.text.find(kind), std::string::npos) << line.text;
			}
		}
	}
	EXPECT_EQ(capture.Lines().size(), 3u);
}

TYPED_TEST(StoreTest, NanIsRefusedAndTheOldValueKept)
{
	this->maker.Store().SetFloat("speed", 1.5f);
	LogCapture capture;
	this->maker.Store().SetFloat("speed", std::nanf(""));
	EXPECT_EQ(capture.Count("'speed'"), 1);
	// Must be the earlier 1.5; -7.5 would mean that the refused write had removed the entry.
	EXPECT_EQ(this->maker.Reopen().GetFloat("speed", floatDefault), 1.5f);
}

} // namespace
} // namespace engine::test
