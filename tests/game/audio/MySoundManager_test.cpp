// The music player kept across reloads: its toggle, and that a reload keeps
// the one that exists rather than starting a second.
#include "game/audio/MySoundManager.h"
#include "game/audio/RegisterAudio.h"

#include "engine/backends/headless/Harness.h"
#include "engine/content/ContentLoader.h"
#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/platform/services/FakeAudioDevice.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

using engine::AudioCall;
using ::testing::ElementsAre;

namespace {

// The scene as code would build it: the player is a root with its source.
void BuildPlayerScene(engine::World &world)
{
	// The source is added before the manager, which reports a missing AudioSource as soon as it is
	// created. "Level" is an ordinary object, there to show what a reload does rebuild.
	engine::GameObject &player = world.CreateObject("MusicPlayer");
	auto &source = player.AddComponent<engine::AudioSource>();
	source.SetClip("music/menu");
	source.SetLoop(true);
	player.AddComponent<MySoundManager>();
	world.CreateObject("Level");
}

// The scene is loaded and its first frame run before each test. The harness is declared before the
// world, which is a reference into it.
class MusicPlayer : public ::testing::Test {
protected:
	MusicPlayer()
	{
		world.LoadScene(BuildPlayerScene);
		harness.Step();
	}

	engine::Harness harness;
	engine::World &world = harness.GetWorld();
};

TEST_F(MusicPlayer, ToggleAlternatesSilenceAndSixTenths)
{
	MySoundManager &player = MySoundManager::Get();
	ASSERT_TRUE(player.isOpen);
	engine::AudioSource &source = *player.audioSource;
	EXPECT_EQ(&source, player.Owner().TryGet<engine::AudioSource>());
	source.Play();
	// Drops the calls made by starting the music, so the list at the end holds the toggles alone.
	harness.Audio().ClearCalls();

	player.OpenAndColseMusic();
	EXPECT_FALSE(player.isOpen);
	EXPECT_FLOAT_EQ(source.Volume(), 0.f);
	player.OpenAndColseMusic();
	EXPECT_TRUE(player.isOpen);
	// Switching on sets this fixed volume.
	EXPECT_FLOAT_EQ(source.Volume(), .6f);
	player.OpenAndColseMusic();
	EXPECT_FLOAT_EQ(source.Volume(), 0.f);

	// The list is complete, so toggling neither stops nor restarts the clip; it changes the volume
	// and nothing else.
	EXPECT_THAT(harness.Audio().Calls(), ElementsAre(AudioCall::MakeSetVolume(source.Id(), 0.f),
		AudioCall::MakeSetVolume(source.Id(), .6f), AudioCall::MakeSetVolume(source.Id(), 0.f)));
}

TEST_F(MusicPlayer, ReloadKeepsTheSamePlayerAndItsState)
{
	MySoundManager *first = &MySoundManager::Get();
	engine::GameObject *level = world.Find("Level");
	// Switched off first, because a new player starts with isOpen true and could not be told from
	// the kept one otherwise.
	first->OpenAndColseMusic();

	world.ReloadScene();
	// The second step gives a duplicate built by the reload time to go before the players are
	// counted.
	harness.Step(2);

	EXPECT_EQ(MySoundManager::instance.Get(), first);
	EXPECT_FALSE(first->isOpen) << "the toggle state is not stored, but the kept player keeps it";
	EXPECT_FLOAT_EQ(first->audioSource->Volume(), 0.f);
	std::vector<MySoundManager *> players;
	world.FindAll(players, true);
	EXPECT_EQ(players.size(), 1u);
	EXPECT_NE(world.Find("Level"), nullptr);
	EXPECT_NE(world.Find("Level"), level) << "the rest of the scene is rebuilt";
}

TEST(MusicPlayerContent, KeptByTheSceneFileAcrossReloads)
{
	// Both classes must be registered before the load, since the scene text names its components
	// by type.
	RegisterAudioClasses();
	engine::Register<engine::AudioSource>();
	engine::Harness harness;
	engine::World &world = harness.GetWorld();
	engine::ContentLoader loader(std::filesystem::temp_directory_path());
	const std::string scene = R"({"objects": [
		{"name": "MusicPlayer", "keep": true, "components": [
			{"type": "AudioSource", "clip": "music/menu", "loop": true},
			{"type": "MySoundManager"}]}]})";
	// The reload runs this builder again, so the loader and the text it holds by reference must
	// live until then.
	world.LoadScene([&](engine::World &into) { loader.BuildSceneText(into, scene, "player scene"); });
	harness.Step();
	MySoundManager *first = &MySoundManager::Get();

	world.ReloadScene();
	harness.Step(2);
	EXPECT_EQ(MySoundManager::instance.Get(), first);
	std::vector<MySoundManager *> players;
	world.FindAll(players, true);
	EXPECT_EQ(players.size(), 1u);
}

// The capture is made before the player, as the first report comes at creation. Toggling then
// throws an error that names the object.
TEST(MusicPlayerErrors, NoSourceIsNamedWhenToggled)
{
	engine::Harness harness;
	engine::LogCapture log;
	engine::GameObject &player = harness.GetWorld().CreateObject("SilentPlayer");
	auto &manager = player.AddComponent<MySoundManager>();
	EXPECT_GE(log.Count("AudioSource"), 1) << "creation reports the missing source";

	EXPECT_THAT([&] { manager.OpenAndColseMusic(); },
		::testing::ThrowsMessage<engine::GameError>(::testing::HasSubstr("SilentPlayer")));
	// The failed toggle leaves the state as it was.
	EXPECT_TRUE(manager.isOpen);
}

} // namespace

TEST_F(MusicPlayer, TheOutputStopsWhileTheApplicationIsAwayAndKeepsTheToggle)
{
	MySoundManager &player = MySoundManager::Get();
	// Silenced before leaving, so the volume of 0 at the end shows that coming back resumes the
	// output without switching the music on.
	player.OpenAndColseMusic();
	harness.SetFocus(false);
	EXPECT_TRUE(harness.Audio().Suspended());
	world.ReloadScene();
	harness.Step(2);
	EXPECT_TRUE(harness.Audio().Suspended()) << "a reload while away does not start the sound";
	harness.SetFocus(true);
	EXPECT_FALSE(harness.Audio().Suspended());
	EXPECT_FLOAT_EQ(player.audioSource->Volume(), 0.f) << "the music stays as the player set it";
}
