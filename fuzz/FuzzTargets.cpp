#include "fuzz/FuzzTargets.h"

#include "engine/backends/headless/Harness.h"
#include "engine/backends/headless/InputScript.h"
#include "engine/content/ContentLoader.h"
#include "engine/core/Log.h"
#include "engine/platform/store/IntList.h"
#include "game/framework/RegisterGame.h"

#include <cstdlib>
#include <string>

namespace {

std::string Text(const std::uint8_t *data, std::size_t size)
{
	return std::string(reinterpret_cast<const char *>(data), size);
}

void Quiet()
{
	static bool done = [] {
		engine::SetLogLevel("off");
		RegisterGameClasses();
		return true;
	}();
	(void)done;
}

// A receiver for the message fuzzer to hit.
class FuzzReceiver : public engine::Component {
public:
	static constexpr const char *ClassName = "FuzzReceiver";
	static void Describe(engine::ClassBuilder<FuzzReceiver> &b)
	{
		b.Receiver("Take", &FuzzReceiver::Take).Method("NotReceiver", &FuzzReceiver::NotReceiver);
	}
	void Take(std::string value) { taken += value.size(); }
	void NotReceiver() { std::abort(); }
	std::size_t taken = 0;
};

} // namespace

int FuzzContent(const std::uint8_t *data, std::size_t size)
{
	Quiet();
	engine::Harness harness;
	engine::ContentLoader loader("/nonexistent-content");
	try
	{
		harness.GetWorld().LoadScene([&](engine::World &world) { loader.BuildSceneText(world, Text(data, size), "fuzz.json"); });
		harness.Step(2);
	}
	catch(const engine::ContentError &)
	{
	}
	catch(const engine::GameError &)
	{
	}
	return 0;
}

int FuzzIntList(const std::uint8_t *data, std::size_t size)
{
	std::string text = Text(data, size);
	if(auto list = engine::ParseIntList(text))
	{
		// What parses must write back to a text that parses to the same list.
		auto again = engine::ParseIntList(engine::IntListText(*list));
		if(!again || *again != *list)
			std::abort();
	}
	return 0;
}

int FuzzInputScript(const std::uint8_t *data, std::size_t size)
{
	Quiet();
	try
	{
		auto events = engine::ParseInputScript(Text(data, size), "fuzz.txt");
		for(std::size_t i = 1; i < events.size(); ++i)
			if(events[i].time < events[i - 1].time)
				std::abort();
	}
	catch(const engine::InputScriptError &)
	{
	}
	return 0;
}

int FuzzNativeMessages(const std::uint8_t *data, std::size_t size)
{
	Quiet();
	engine::Harness harness;
	harness.GetWorld().CreateObject("Receiver").AddComponent<FuzzReceiver>();
	// Messages are "object\0method\0argument\0" runs.
	std::string text = Text(data, size);
	std::size_t at = 0;
	std::string parts[3];
	int part = 0;
	while(at <= text.size())
	{
		std::size_t end = text.find('\0', at);
		if(end == std::string::npos)
			end = text.size();
		parts[part++] = text.substr(at, end - at);
		if(part == 3)
		{
			harness.PostNative(parts[0], parts[1], parts[2]);
			part = 0;
		}
		at = end + 1;
	}
	harness.Step();
	return 0;
}
