// The play operations: each reaches its own source, a replay restarts
// instead of layering, and the battle's sounds stop once the match is
// decided while the menu's click goes on.
#include "SoundScene.h"

#include "game/flow/UIManager.h"

#include "engine/platform/services/FakeAudioDevice.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

using namespace audio_test;
using engine::AudioCall;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Runs one Step with the match monitor disabled, then drops whatever calls start-up made, so a
// test can compare the device's complete call list with what it played itself.
class SoundPlaying : public SoundScene {
protected:
	SoundPlaying()
	{
		// Disabled: only its flag is wanted, not its match monitoring.
		monitor.SetEnabled(false);
		harness.Step();
		harness.Audio().ClearCalls();
	}

	// Initialised before the constructor body, so the component exists in time to be disabled
	// ahead of the first Step.
	UIManager &monitor = world.CreateObject("UIManager").AddComponent<UIManager>();
};

// Pairs a play operation with the source it has to reach; both are member pointers, resolved
// against manager when the test runs.
struct PlayCase {
	const char *name;
	void (SoundManager::*play)();
	engine::Ref<engine::AudioSource> SoundManager::*source;
};

void PrintTo(const PlayCase &c, std::ostream *out)
{
	*out << c.name;
}

class EachPlay : public SoundPlaying, public ::testing::WithParamInterface<PlayCase> {};

TEST_P(EachPlay, SecondPlayRestartsTheClip)
{
	const engine::AudioSource &source = *(manager.*GetParam().source);
	Call(GetParam().play);
	Call(GetParam().play);

	engine::AudioSourceId id = source.Id();
	const std::string &clip = source.Clip();
	// ElementsAre compares the whole list in order, so a missing stop, a swapped pair or an extra
	// call fails the test.
	EXPECT_THAT(harness.Audio().Calls(), ElementsAre(AudioCall::MakePlay(id, clip, false, 1.f, false),
		AudioCall::MakeStop(id), AudioCall::MakePlay(id, clip, false, 1.f, false)));
}

TEST_P(EachPlay, MutedEffectPlaysSilently)
{
	// Effects start unmuted when nothing is stored, so one press mutes them. The source is idle
	// then, and the only call expected is the play itself, issued with its mute flag true.
	manager.SoundOff();
	Call(GetParam().play);
	const engine::AudioSource &source = *(manager.*GetParam().source);
	EXPECT_THAT(harness.Audio().Calls(), ElementsAre(AudioCall::MakePlay(source.Id(), source.Clip(), false, 1.f, true)));
}

INSTANTIATE_TEST_SUITE_P(Effects, EachPlay,
	::testing::Values(PlayCase{"Button", &SoundManager::ButtonSoundPlay, &SoundManager::ButtonSound},
		PlayCase{"Go", &SoundManager::GoSoundPlay, &SoundManager::Go},
		PlayCase{"WarStart", &SoundManager::StartWarPlay, &SoundManager::WarStart},
		PlayCase{"SentSoldier", &SoundManager::MoveSoldierPlay, &SoundManager::FindSoldier},
		PlayCase{"Hit", &SoundManager::DamageSoundPlay, &SoundManager::DamageSound}),
	[](const auto &test) { return std::string(test.param.name); });

TEST_F(SoundPlaying, DecidedMatchSilencesTheBattleButNotTheButtons)
{
	monitor.IsGameFinish = true;
	manager.DamageSoundPlay();
	manager.MoveSoldierPlay();
	EXPECT_THAT(harness.Audio().Calls(), IsEmpty());

	manager.ButtonSoundPlay();
	manager.GoSoundPlay();
	EXPECT_THAT(harness.Audio().Calls(),
		ElementsAre(AudioCall::MakePlay(manager.ButtonSound->Id(), "sfx/click", false, 1.f, false),
			AudioCall::MakePlay(manager.Go->Id(), "sfx/go", false, 1.f, false)));
}

TEST_F(SoundPlaying, BattleSoundsNeedTheMatchMonitor)
{
	world.Destroy(monitor.Owner());
	harness.Step();
	// The throw comes before the source is played, as the empty call list shows. monitor must not
	// be used from here on.
	EXPECT_THROW(manager.DamageSoundPlay(), engine::GameError);
	EXPECT_THROW(manager.MoveSoldierPlay(), engine::GameError);
	EXPECT_THAT(harness.Audio().Calls(), IsEmpty());
}

} // namespace
