// What data from outside may reach: the profile's keys and values reach
// SQLite only as bound values, never as statement text; names in content
// reach no file outside the content folder; messages from the native layer
// reach only the methods registered as receivers.
#include "ProfileFile.h"

#include "engine/backends/headless/Harness.h"
#include "engine/backends/sdl/SdlAudioDevice.h"
#include "engine/backends/sdl/SdlSprites.h"
#include "engine/content/ContentLoader.h"
#include "engine/content/StateDump.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/platform/store/SqliteStore.h"
#include "game/framework/RegisterGame.h"

#include <SDL.h>
#include <spdlog/sinks/sink.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <set>

using namespace reliability;

namespace {

// Every statement any connection runs, as SQLite was given it: bound values
// appear as ?N, anything spliced into the text appears as itself.
std::vector<std::string> statements;

// For SQLITE_TRACE_STMT the last argument points at the statement's unexpanded text. SQLite owns
// that memory, so the text is copied into a string here.
int Trace(unsigned type, void *, void *, void *sql)
{
	if(type == SQLITE_TRACE_STMT)
		statements.emplace_back(static_cast<const char *>(sql));
	return 0;
}

// Has the shape of an extension entry point, which SQLite calls with each newly opened connection.
// Any result but SQLITE_OK would make opening that connection fail.
int TraceEveryConnection(sqlite3 *database, const char **, const sqlite3_api_routines *)
{
	sqlite3_trace_v2(database, SQLITE_TRACE_STMT, Trace, nullptr);
	return SQLITE_OK;
}

class Security : public Scratch {};

} // namespace

TEST_F(Security, ProfileKeysAndValuesNeverBecomeStatementText)
{
	// An entry point SQLite calls for each connection opened after this.
	sqlite3_auto_extension(reinterpret_cast<void (*)()>(TraceEveryConnection));
	statements.clear();
	const std::filesystem::path path = dir / "profile.db";
	// The third pair holds a zero byte inside both key and value. The explicit lengths, 8 and 10,
	// keep what follows it; built from the bare literal, the strings would end at "cut" and "nul".
	const std::pair<std::string, std::string> hostile[] = {{"'); DROP TABLE prefs; --", "x' OR '1'='1"},
		{"Key\"; DELETE FROM prefs; --", "'); INSERT INTO prefs VALUES('Forged','int',1); --"},
		{std::string("cut\0here", 8), std::string("nul\0inside", 10)}, {"LevelIndex", "%s%n"}};
	{
		// The inner block destroys the group first and then the store, so the reads below come
		// from a newly opened store on the same file.
		engine::SqliteStore store(path);
		ASSERT_TRUE(store.IsPersistent()) << store.Problem();
		engine::WriteGroup group(store);
		for(const auto &[key, value] : hostile)
		{
			store.SetString(key, value);
			store.SetInt(key + "#int", 7);
			store.SetFloat(key + "#float", 1.5f);
		}
		store.DeleteKey(hostile[0].first + "#int");
	}
	// Must come after the store has been opened, or its connection would go untraced. It clears
	// the process-wide list, so later connections are not recorded.
	sqlite3_reset_auto_extension();

	// With nothing recorded, the loops below would pass without checking a single statement.
	ASSERT_FALSE(statements.empty());
	std::set<std::string> texts(statements.begin(), statements.end());
	for(const std::string &sql : texts)
		for(const auto &[key, value] : hostile)
		{
			// Recorded texts end at their first zero byte, so only the part before it can be
			// looked for: "cut" for the third key. Without a zero byte, find gives npos and substr
			// keeps the whole string.
			EXPECT_EQ(sql.find(key.substr(0, key.find('\0'))), std::string::npos) << sql;
			EXPECT_EQ(sql.find(value.substr(0, value.find('\0'))), std::string::npos) << sql;
		}
	// A handful of fixed statements, however many writes.
	EXPECT_LE(texts.size(), 12u);

	engine::SqliteStore reopened(path);
	for(const auto &[key, value] : hostile)
	{
		// std::string compares by full length, so a value shortened at its zero byte would fail
		// here.
		EXPECT_EQ(reopened.GetString(key, "absent"), value);
		// 1.5 has an exact binary form, so plain equality holds after a round trip.
		EXPECT_EQ(reopened.GetFloat(key + "#float", 0.f), 1.5f);
	}
	EXPECT_FALSE(reopened.HasKey(hostile[0].first + "#int"));
	EXPECT_TRUE(reopened.HasKey(hostile[1].first + "#int"));
	// This key would exist if the second pair's value had run as a statement.
	EXPECT_FALSE(reopened.HasKey("Forged"));
	// Four pairs with three keys each make 12 entries, less the one deleted: 11.
	EXPECT_EQ(ProfileFile(path).Read().size(), 3 * std::size(hostile) - 1);
}

namespace {

// A content folder with one sound, one sprite and one scene inside, and a
// file of each kind beside it that no content name may reach.
class ContentFolder : public Security {
protected:
	void SetUp() override
	{
		Security::SetUp();
		content = dir / "content";
		std::filesystem::create_directories(content / "art");
		std::filesystem::create_directories(content / "sounds");
		const std::string square = R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8">)"
								   R"(<rect width="8" height="8" fill="#fff"/></svg>)";
		// The copies outside art are valid sprites too, so a sprite refused below is not simply a
		// missing file.
		for(const std::filesystem::path &svg : {content / "art" / "inside.svg", dir / "secret.svg", content / "secret.svg"})
			std::ofstream(svg) << square;
		std::ofstream(dir / "secret.json") << R"({"objects": [{"name": "Leaked"}]})";
		std::ofstream(content / "scene.json") << R"({"objects": [{"name": "Inside"}]})";
	}

	std::filesystem::path content;
};

} // namespace

TEST_F(ContentFolder, SceneFileNamesStayInsideTheFolder)
{
	engine::ContentLoader loader(content);
	engine::World world;
	// A name inside the folder must load first; otherwise a loader that refuses everything would
	// pass the checks below.
	EXPECT_NO_THROW(world.LoadScene(loader.Scene("scene.json")));
	// The relative forms climb differently to the same file: "art/../../secret.json" enters art,
	// returns to the content folder, then goes one level above it.
	const std::string outside[] = {"../secret.json", (dir / "secret.json").string(), "art/../../secret.json",
		"./../secret.json", ""};
	for(const std::string &name : outside)
	{
		SCOPED_TRACE(name);
		EXPECT_THROW(loader.File(name), engine::ContentError);
		// The same names are tried again as an include inside scene text, a second way for a name
		// to reach the loader.
		const std::string including = R"({"objects": [{"include": ")" + name + R"("}]})";
		EXPECT_THROW(world.LoadScene([&](engine::World &into) { loader.BuildSceneText(into, including, "including.json"); }),
			engine::ContentError);
	}
	EXPECT_EQ(world.Find("Leaked"), nullptr);
}

TEST_F(ContentFolder, SpriteNamesStayInsideTheArtFolder)
{
	// A software renderer draws into this memory surface, so the test needs no window.
	SDL_Surface *surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
	ASSERT_NE(surface, nullptr) << SDL_GetError();
	SDL_Renderer *renderer = SDL_CreateSoftwareRenderer(surface);
	ASSERT_NE(renderer, nullptr) << SDL_GetError();
	{
		// The sprites hold on to a renderer passed by reference, so this block ends their life
		// before the renderer is destroyed. The surface goes last, because the renderer draws into
		// it.
		engine::SdlSprites sprites(*renderer, content / "art");
		engine::SdlDrawStats stats;
		EXPECT_NE(sprites.Get("inside", {8.f, 8.f}, stats), nullptr);
		engine::LogCapture log;
		for(const std::string &name : {std::string("../secret"), (dir / "secret").string(), std::string("x/../../../secret"),
				std::string("inside\0/../../secret", 20)})
		{
			SCOPED_TRACE(name);
			EXPECT_EQ(sprites.Get(name, {8.f, 8.f}, stats), nullptr);
		}
		EXPECT_EQ(log.Count("may not leave the art folder"), 4);
	}
	SDL_DestroyRenderer(renderer);
	SDL_FreeSurface(surface);
}

TEST_F(ContentFolder, ClipNamesStayInsideTheSoundFolder)
{
	setenv("SDL_AUDIODRIVER", "dummy", 1);
	// A short silent clip of 16-bit mono samples.
	std::string wav = "RIFF";
	const std::uint32_t samples = 2205;
	// Appends the lowest byte first, as WAV requires: 22050 is 0x5622, so four bytes come out as
	// 22 56 00 00.
	auto put = [&wav](std::uint32_t value, int bytes) {
		for(int i = 0; i < bytes; ++i)
			wav += static_cast<char>((value >> (8 * i)) & 0xff);
	};
	// The RIFF size counts everything after itself: 4 bytes of "WAVE", 24 of format chunk, 8 of
	// data header, then 4410 of samples, 4446 in all.
	put(36 + samples * 2, 4);
	wav += "WAVEfmt ";
	// Chunk size 16, PCM, one channel, 22050 samples a second, 44100 bytes a second, 2 bytes a
	// frame, 16 bits a sample.
	put(16, 4), put(1, 2), put(1, 2), put(22050, 4), put(44100, 4), put(2, 2), put(16, 2);
	wav += "data";
	put(samples * 2, 4);
	wav += std::string(samples * 2, '\0');
	std::ofstream(content / "sounds" / "inside.wav", std::ios::binary) << wav;
	std::ofstream(dir / "secret.wav", std::ios::binary) << wav;

	engine::SdlAudioDevice device(content / "sounds");
	if(device.Silent())
		GTEST_SKIP() << "no audio device, not even SDL's dummy one";
	device.Play(1, "inside", false, 1.f, false);
	EXPECT_TRUE(device.IsPlaying(1));
	engine::LogCapture log;
	// Each name gets its own id, 2 to 4, so the clip started on 1 cannot be mistaken for it.
	engine::AudioSourceId id = 2;
	for(const std::string &name : {std::string("../secret"), (dir / "secret").string(), std::string("a/../../secret")})
	{
		SCOPED_TRACE(name);
		device.Play(id, name, false, 1.f, false);
		EXPECT_FALSE(device.IsPlaying(id++));
	}
	EXPECT_EQ(log.Count("may not leave the sound folder"), 3);
}

TEST(NativeMessageSecurity, OnlyRegisteredReceiversOfTheGameAreReached)
{
	engine::SetLogLevel("off");
	RegisterGameClasses();
	engine::Harness harness;
	engine::ContentLoader loader(std::string(MARCH_SOURCE_DIR) + "/content");
	harness.GetWorld().LoadScene(loader.Scene("scene.json"));
	harness.Step(120);
	engine::MemoryStore &profile = harness.Memory();
	profile.SetInt("TotalCoin", 1234);

	// Every method of every component on every object of the real scene,
	// by the object's path, as a native message would name it.
	std::vector<std::pair<std::string, std::string>> others;
	std::set<std::string> receivers;
	// A std::function captured by reference, because the lambda calls itself for each child.
	std::function<void(const engine::GameObject &)> visit = [&](const engine::GameObject &object) {
		for(const auto &component : object.Components())
			for(const engine::MethodInfo &method : component->Info().methods)
			{
				if(method.receiver)
					receivers.insert(component->Info().name + "." + method.name);
				else
					others.emplace_back(object.Path(), method.name);
			}
		for(const auto &child : object.Children())
			visit(*child);
	};
	for(const auto &root : harness.GetWorld().Roots())
		visit(*root);
	// Guards against a walk that found almost nothing, which would leave the checks below empty.
	ASSERT_GT(others.size(), 100u);

	// No Step runs between this dump and the second one, so a difference comes from delivering the
	// messages, not from a frame of play.
	const nlohmann::json before = engine::DumpWorld(harness.GetWorld());
	engine::SetLogLevel("warn");
	// Thousands of refusals: counted here, not printed.
	spdlog::sinks::sink &console = *engine::Log().sinks().front();
	console.set_level(spdlog::level::off);
	{
		engine::LogCapture log;
		for(const auto &[path, method] : others)
			harness.PostNative(path, method, "1");
		harness.PostNative("NoSuchObject", "setEmail", "x");
		harness.Messages().Deliver(harness.GetWorld());
		// One refusal for each posted method, plus one for the object that does not exist. EXPECT
		// lets a failed count still reach the lines that restore the console.
		EXPECT_EQ(log.Count("dropped"), static_cast<int>(others.size()) + 1);
	}
	console.set_level(spdlog::level::trace);
	engine::SetLogLevel("info");
	EXPECT_EQ(engine::DumpWorld(harness.GetWorld()), before) << "a message that is not for a receiver changed the scene";
	EXPECT_EQ(profile.GetInt("TotalCoin", 0), 1234);
	// Holds when the key is absent, through the default of 1, or when it is stored as 1.
	EXPECT_EQ(profile.GetInt("AllLevels", 1), 1);

	// The receivers are the native layer's call-backs, and nothing else.
	for(const std::string &receiver : receivers)
		EXPECT_TRUE(receiver.rfind("MyADManager.", 0) == 0 || receiver == "EmailManager.setEmail"
			|| receiver == "MoreGameManager.setMoreGame" || receiver == "PolicyManager.setPolicy"
			|| receiver == "ZhuxiaoManager.setZhuxiao")
			<< receiver;
	// The loop above also passes on an empty set; this shows that receivers were really found.
	EXPECT_TRUE(receivers.count("EmailManager.setEmail"));
}
