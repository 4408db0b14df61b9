// The marchlands page: the same game as the desktop window, in a browser
// tab. The page's script has mounted the profile folder and the content
// before main runs, and passes the page's configuration as the command line.
#include "app/Options.h"

#include "engine/backends/headless/Harness.h"
#include "engine/backends/sdl/SdlAudioDevice.h"
#include "engine/backends/sdl/SdlLocales.h"
#include "engine/backends/sdl/SdlWindow.h"
#include "engine/backends/web/WebPage.h"
#include "engine/backends/web/WebPublisher.h"
#include "engine/backends/web/WebVibration.h"
#include "engine/content/ContentLoader.h"
#include "engine/core/Log.h"
#include "engine/platform/services/SystemClock.h"
#include "engine/platform/store/SqliteStore.h"
#include "game/framework/RegisterGame.h"

#include <iostream>
#include <memory>

namespace {

constexpr const char *ContentFolder = "/content";
constexpr const char *ProfilePath = "/profile/profile.db";
constexpr const char *FontPath = "/fonts/marchlands.ttf";

// Everything the page runs on. The browser's loop outlives main, so this
// lives on the heap for the life of the tab.
struct WebGame {
	explicit WebGame(const Options &options)
		: store(ProfilePath, StoreOptions()), audio(std::filesystem::path(ContentFolder) / "sounds"),
		  window(WindowSettings()), harness(HarnessSettings(options)),
		  publisher(harness.GetWorld(), harness.Messages(), PublisherSettings(options)),
		  page(harness.GetWorld(), window, harness.GetInput(), publisher)
	{
		engine::Log().info("profile: {}{}", ProfilePath,
			store.IsPersistent() ? " (kept in the browser's storage)" : " (not saved: " + store.Problem() + ")");
		harness.UseBridge(publisher);
		window.Attach(harness.GetWorld());
		harness.GetInput().SetHover(true);
		page.SetBeforeStep([this] { harness.Messages().Deliver(harness.GetWorld()); });
	}

	static engine::SqliteStore::Options StoreOptions()
	{
		engine::SqliteStore::Options settings;
		// The browser has no shared memory for a WAL index.
		settings.wal = false;
		settings.onCommitted = [] { engine::WebPage::SyncStorage(); };
		return settings;
	}

	static engine::SdlWindow::Settings WindowSettings()
	{
		engine::SdlWindow::Settings settings;
		settings.draw.content = ContentFolder;
		settings.draw.font = FontPath;
		return settings;
	}

	engine::Harness::Settings HarnessSettings(const Options &options)
	{
		engine::Harness::Settings settings;
		settings.store = &store;
		settings.clock = &clock;
		settings.audio = &audio;
		settings.vibration = &vibration;
		settings.languages = engine::SdlPreferredLanguages();
		if(options.seedGiven)
			settings.seed = options.seed;
		return settings;
	}

	static engine::DesktopPublisherSettings PublisherSettings(const Options &options)
	{
		engine::DesktopPublisherSettings settings;
		settings.answers = {{"SetEmail", options.email}, {"SetMoreGame", options.moreGames},
			{"SetPolicy", options.policy}, {"SetZhuxiao", options.deleteAccount}};
		return settings;
	}

	bool Load()
	{
		RegisterGameClasses();
		loader = std::make_unique<engine::ContentLoader>(ContentFolder);
		try
		{
			harness.GetWorld().LoadScene(loader->Scene("scene.json"));
		}
		catch(const std::exception &error)
		{
			std::cerr << "marchlands: the content cannot be loaded: " << error.what() << "\n";
			return false;
		}
		return true;
	}

	engine::SqliteStore store;
	engine::SystemClock clock;
	engine::SdlAudioDevice audio;
	engine::WebVibration vibration;
	engine::SdlWindow window;
	engine::Harness harness;
	engine::WebPublisher publisher;
	engine::WebPage page;
	std::unique_ptr<engine::ContentLoader> loader;
};

} // namespace

int main(int argc, char **argv)
{
	ParseResult parsed = ParseOptions(argc, argv);
	if(parsed.exitCode)
		return *parsed.exitCode;
	engine::SetLogLevel(parsed.options.logLevel);
	try
	{
		auto *game = new WebGame(parsed.options);
		if(!game->Load())
			return 1;
		game->page.Run();
	}
	catch(const std::exception &error)
	{
		std::cerr << "marchlands: " << error.what() << "\n";
		return 1;
	}
	return 0;
}
