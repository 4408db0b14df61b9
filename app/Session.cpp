#include "app/Session.h"

#include "engine/backends/sdl/SdlLocales.h"

#include "engine/content/StateDump.h"
#include "engine/core/Log.h"
#include "game/framework/RegisterGame.h"

#include <fstream>
#include <iostream>

Session::Session(const Options &options) : options(options)
{
	std::filesystem::path path = options.profile;
	// Without a default path either, the profile is a file in the working folder.
	if(path.empty())
		path = engine::SqliteStore::DefaultProfilePath().value_or(std::filesystem::path("marchlands-profile.db"));
	store = std::make_unique<engine::SqliteStore>(path);
	engine::Log().info("profile: {}{}", path.string(), store->IsPersistent() ? "" : " (not saved: " + store->Problem() + ")");
}

engine::Harness::Settings Session::HarnessSettings()
{
	engine::Harness::Settings settings;
	settings.store = store.get();
	settings.clock = &clock;
	settings.audio = &audio;
	settings.languages = engine::SdlPreferredLanguages();
	if(options.seedGiven)
		settings.seed = options.seed;
	return settings;
}

void Session::ConnectPublisher(engine::Harness &harness)
{
	engine::DesktopPublisherSettings settings;
	settings.answers = {{"SetEmail", options.email}, {"SetMoreGame", options.moreGames}, {"SetPolicy", options.policy},
		{"SetZhuxiao", options.deleteAccount}};
	publisher = std::make_unique<engine::DesktopPublisher>(harness.GetWorld(), harness.Messages(), settings);
	harness.UseBridge(*publisher);
}

bool Session::LoadScript(std::optional<engine::InputScriptPlayer> &script) const
{
	// True with script left empty means no input was asked for, so callers must test the optional
	// too.
	if(options.input.empty())
		return true;
	try
	{
		script.emplace(engine::LoadInputScript(options.input));
		return true;
	}
	catch(const engine::InputScriptError &error)
	{
		std::cerr << "marchlands: " << error.what() << "\n";
		return false;
	}
}

bool Session::Load(engine::World &world)
{
	RegisterGameClasses();
	loader = std::make_unique<engine::ContentLoader>(options.content);
	try
	{
		world.LoadScene(loader->Scene("scene.json"));
	}
	catch(const std::exception &error)
	{
		std::cerr << "marchlands: the content cannot be loaded: " << error.what() << "\n";
		return false;
	}
	return true;
}

bool Session::Finish(const engine::World &world)
{
	if(options.dump.empty())
		return true;
	// Through a temporary file, so a program ended mid-write (a quit
	// signal's last resort) leaves the old dump or the whole new one; a
	// dump to something that is not a file (/dev/stdout) goes straight there.
	std::error_code error;
	const std::filesystem::file_status status = std::filesystem::status(options.dump, error);
	const bool direct = std::filesystem::exists(status) && !std::filesystem::is_regular_file(status);
	std::filesystem::path temporary = options.dump;
	if(!direct)
		temporary += ".new";
	{
		std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
		// Label texts can come from the native layer, in any bytes; the dump
		// is written all the same, with what is not UTF-8 replaced.
		out << engine::DumpWorld(world).dump(1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
		if(!out.flush())
		{
			std::cerr << "marchlands: cannot write the dump to " << options.dump << "\n";
			return false;
		}
	}
	if(!direct)
		std::filesystem::rename(temporary, options.dump, error);
	if(error)
	{
		std::cerr << "marchlands: cannot write the dump to " << options.dump << " (" << error.message() << ")\n";
		return false;
	}
	return true;
}
