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

#include <emscripten.h>

#include <iostream>
#include <memory>

namespace {

constexpr const char *ContentFolder = "/content";
constexpr const char *ProfilePath = "/profile/profile.db";
constexpr const char *FontPath = "/fonts/marchlands.ttf";

// The page shows the player why the game did not start (the error stream's
// last line); without it the loading screen would wait for ever.
void StartFailed()
{
	// clang-format off
	EM_ASM({ if(Module.marchFailed) Module.marchFailed(); });
	// clang-format on
}

// Why the page does not save the profile, or empty when it does.
std::string PageNotSaving()
{
	// clang-format off
	const int size = EM_ASM_INT({ return Module.marchNotSaving ? lengthBytesUTF8(Module.marchNotSaving) + 1 : 0; });
	if(size <= 0)
		return {};
	std::string why(static_cast<std::size_t>(size), '\0');
	EM_ASM({ stringToUTF8(Module.marchNotSaving, $0, $1); }, why.data(), size);
	// clang-format on
	why.resize(static_cast<std::size_t>(size - 1));
	return why;
}

// Everything the page runs on. The browser's loop outlives main, so this
// lives on the heap for the life of the tab.
struct WebGame {
	explicit WebGame(const Options &options)
		: store(ProfilePath, StoreOptions()), audio(std::filesystem::path(ContentFolder) / "sounds"),
		  window(WindowSettings()), harness(HarnessSettings(options)),
		  publisher(harness.GetWorld(), harness.Messages(), PublisherSettings(options)),
		  page(harness.GetWorld(), window, harness.GetInput(), publisher)
	{
		const std::string pageWhy = PageNotSaving();
		if(!store.IsPersistent())
			engine::Log().warn("profile: {} (not saved: {})", ProfilePath, store.Problem());
		else if(!pageWhy.empty())
			engine::Log().warn("profile: {} (not saved: {})", ProfilePath, pageWhy);
		else
			engine::Log().info("profile: {} (kept in the browser's storage)", ProfilePath);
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
		settings.draw.worldInBars = true;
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
	{
		StartFailed();
		return *parsed.exitCode;
	}
	engine::SetLogLevel(parsed.options.logLevel);
	try
	{
		auto *game = new WebGame(parsed.options);
		if(!game->Load())
		{
			StartFailed();
			return 1;
		}
		game->page.Run();
	}
	catch(const std::exception &error)
	{
		std::cerr << "marchlands: " << error.what() << "\n";
		StartFailed();
		return 1;
	}
	return 0;
}
