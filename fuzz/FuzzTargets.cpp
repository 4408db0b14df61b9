#include "fuzz/FuzzTargets.h"

#include "engine/backends/headless/Harness.h"
#include "engine/backends/headless/InputScript.h"
#include "engine/content/ContentLoader.h"
#include "engine/core/Log.h"
#include "engine/platform/services/FakeClock.h"
#include "engine/platform/store/IntList.h"
#include "engine/render/Button.h"
#include "game/framework/RegisterGame.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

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

// The shipped content, so inputs reach its prefabs, includes and maps.
const std::string ContentFolder = MARCH_FUZZ_CONTENT;

// The first byte of a message fuzzer record.
constexpr unsigned char ClickByPath = 126;
constexpr unsigned char AnyMessage = 127;
constexpr unsigned char FirstFrames = 128;

// What the message fuzzer can do in the real scene: post to one of its
// native receivers, click one of its buttons.
struct SceneActions {
	std::vector<std::pair<std::string, std::string>> receivers;
	std::vector<std::string> buttons;
};

void Collect(const engine::GameObject &object, SceneActions &actions)
{
	for(const auto &component : object.Components())
	{
		for(const engine::MethodInfo &method : component->Info().methods)
			if(method.receiver)
				actions.receivers.emplace_back(object.Name(), method.name);
		if(dynamic_cast<const engine::Button *>(component.get()))
			actions.buttons.push_back(object.Path());
	}
	for(const auto &child : object.Children())
		Collect(*child, actions);
}

} // namespace

std::size_t FuzzContentObjects(const std::uint8_t *data, std::size_t size)
{
	Quiet();
	engine::Harness harness;
	engine::ContentLoader loader(ContentFolder);
	try
	{
		harness.GetWorld().LoadScene([&](engine::World &world) { loader.BuildSceneText(world, Text(data, size), "fuzz.json"); });
		harness.Step(2);
	}
	catch(const engine::ContentError &)
	{
		return 0;
	}
	catch(const engine::GameError &)
	{
		return 0;
	}
	std::size_t objects = 0;
	std::vector<const engine::GameObject *> open;
	for(const auto &root : harness.GetWorld().Roots())
		open.push_back(root.get());
	while(!open.empty())
	{
		const engine::GameObject *object = open.back();
		open.pop_back();
		++objects;
		for(const auto &child : object->Children())
			open.push_back(child.get());
	}
	return objects;
}

int FuzzContent(const std::uint8_t *data, std::size_t size)
{
	FuzzContentObjects(data, size);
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

int FuzzOfflineTime(const std::uint8_t *data, std::size_t size)
{
	// The clock the headless game runs on: the classic locale, at a fixed
	// moment.
	static const engine::FakeClock clock;
	if(auto left = clock.Parse(Text(data, size)))
	{
		// Parse promises a reading that exists and that Format writes back
		// to a text naming the same moment.
		if(!left->Valid())
			std::abort();
		auto again = clock.Parse(clock.Format(*left));
		if(!again || *again != *left)
			std::abort();
		(void)engine::SecondsBetween(*left, clock.Now());
	}
	return 0;
}

namespace {

// The real scene, started, with the menu up, as when the native layer
// first answers. The parsed files are kept from input to input; the world
// is new.
void LoadScene(engine::Harness &harness)
{
	static engine::ContentLoader loader(ContentFolder);
	harness.GetWorld().LoadScene(loader.Scene("scene.json"));
	harness.Step(2);
}

const SceneActions &Actions(engine::Harness &harness)
{
	static const SceneActions actions = [&] {
		SceneActions found;
		for(const auto &root : harness.GetWorld().Roots())
			Collect(*root, found);
		if(found.receivers.size() + found.buttons.size() > ClickByPath)
			found.buttons.resize(ClickByPath - std::min<std::size_t>(found.receivers.size(), ClickByPath));
		return found;
	}();
	return actions;
}

} // namespace

std::vector<std::pair<std::string, std::string>> FuzzNativeReceivers()
{
	Quiet();
	engine::Harness harness;
	LoadScene(harness);
	return Actions(harness).receivers;
}

int FuzzNativeMessages(const std::uint8_t *data, std::size_t size)
{
	Quiet();
	engine::Harness harness;
	LoadScene(harness);
	const SceneActions &actions = Actions(harness);

	// Records end at a NUL; the first byte says what the record does (see
	// FuzzTargets.h), the rest is its text.
	const std::string text = Text(data, size);
	const std::size_t receivers = actions.receivers.size();
	for(std::size_t at = 0; at < text.size();)
	{
		// The lead byte may itself be a NUL.
		const std::size_t end = std::min(text.find('\0', at + 1), text.size());
		const auto pick = static_cast<unsigned char>(text[at]);
		const std::string rest = text.substr(at + 1, end - at - 1);
		at = end + 1;
		if(pick >= FirstFrames)
			harness.Step(pick - FirstFrames + 1);
		else if(pick == AnyMessage)
		{
			std::string parts[3];
			for(std::size_t i = 0, from = 0; i < 3 && from <= rest.size(); ++i)
			{
				const std::size_t cut = i < 2 ? std::min(rest.find('\x01', from), rest.size()) : rest.size();
				parts[i] = rest.substr(from, cut - from);
				from = cut + 1;
			}
			harness.PostNative(parts[0], parts[1], parts[2]);
		}
		else if(pick != ClickByPath && pick < receivers)
			harness.PostNative(actions.receivers[pick].first, actions.receivers[pick].second, rest);
		else if(pick == ClickByPath || pick - receivers < actions.buttons.size())
		{
			try
			{
				harness.ClickButton(pick == ClickByPath ? rest : actions.buttons[pick - receivers]);
			}
			catch(const engine::GameError &)
			{
				// Hidden or covered: a finger would miss it too.
			}
		}
	}
	harness.Step(2);
	return 0;
}
