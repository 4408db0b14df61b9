// What AudioSource asks of the audio device, and the silent device's state.
#include "engine/core/Describe.h"
#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/services/AudioSource.h"
#include "engine/platform/services/FakeAudioDevice.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace engine;
using ::testing::ElementsAre;
using Call = AudioCall;

namespace {

// A loader context for fields that hold no object paths.
class NoPaths : public LoadContext {
public:
	// Resolve fails the running test if a field asks for an object path, and it does not run the
	// callback. The fields read through it must therefore be plain values.
	void Resolve(const std::string &, std::function<void(GameObject *)>) override { FAIL() << "no paths expected"; }
};

// Each test starts with an active object "Tower" whose source has the clip "sfx/shot" and is not
// playing. The device is a fake that records the calls it receives, so the tests compare whole
// call lists. Setting the clip adds no call: the first expected entry is a later Play.
class AudioSourceTest : public ::testing::Test {
protected:
	AudioSourceTest()
	{
		// The device is registered by pointer in the constructor body, after all members exist and
		// before any test calls Play.
		world.SetService<AudioDevice>(&device);
		source.SetClip("sfx/shot");
	}

	// Creates a root object with its own source, for tests that need more than Tower's. The object
	// can later be found in the world under the given name.
	AudioSource &AddSource(const std::string &name, const std::string &clip)
	{
		AudioSource &added = world.CreateObject(name).AddComponent<AudioSource>();
		added.SetClip(clip);
		return added;
	}

	// Declared before the world, which stops its sources on teardown.
	FakeAudioDevice device;
	// Members are destroyed in reverse order of declaration, so the world goes first and can still
	// send stops to a living device. The two references below need the world built before them.
	World world;
	GameObject &tower = world.CreateObject("Tower");
	AudioSource &source = tower.AddComponent<AudioSource>();
	LogCapture log;
};

TEST_F(AudioSourceTest, PlaySendsTheSourceSettings)
{
	// The settings are made before Play, so they travel as arguments of the one play call and no
	// separate volume or mute call may appear.
	source.SetLoop(true);
	source.SetVolume(0.5f);
	source.SetMute(true);
	source.Play();

	EXPECT_THAT(device.Calls(), ElementsAre(Call::MakePlay(source.Id(), "sfx/shot", true, 0.5f, true)));
	EXPECT_TRUE(source.IsPlaying());
}

TEST_F(AudioSourceTest, PlayOnAPlayingSourceRestartsInsteadOfLayering)
{
	source.Play();
	source.Play();

	AudioSourceId id = source.Id();
	// The order matters: the running clip is stopped under the same id before it starts again. Two
	// plays without the stop would fail here even if the device replaced the clip by itself.
	EXPECT_THAT(device.Calls(), ElementsAre(Call::MakePlay(id, "sfx/shot", false, 1.f, false), Call::MakeStop(id),
		Call::MakePlay(id, "sfx/shot", false, 1.f, false)));
	EXPECT_EQ(device.PlayingCount(), 1u);
}

TEST_F(AudioSourceTest, PlayAfterAClipEndedStartsWithoutAStop)
{
	source.Play();
	// Finish ends the clip on the device's side, without Stop on the source. IsPlaying must then
	// turn false, and the next Play must not send a stop for a clip that is already over.
	device.Finish(source.Id());
	EXPECT_FALSE(source.IsPlaying());
	device.ClearCalls();

	source.Play();

	EXPECT_THAT(device.Calls(), ElementsAre(Call::MakePlay(source.Id(), "sfx/shot", false, 1.f, false)));
}

TEST_F(AudioSourceTest, MuteAndVolumeReachAPlayingClipAtOnce)
{
	struct Case {
		const char *name;
		std::function<void(AudioSource &)> change;
		std::function<Call(AudioSourceId)> expected;
	};
	// Each row pairs a change with the single call it must cause. Volume is held to 0..1 before it
	// reaches the device: 3 arrives as 1, and -0.5 arrives as 0.
	const Case cases[] = {
		{"mute", [](AudioSource &s) { s.SetMute(true); }, [](AudioSourceId id) { return Call::MakeSetMute(id, true); }},
		{"volume", [](AudioSource &s) { s.SetVolume(0.25f); },
			[](AudioSourceId id) { return Call::MakeSetVolume(id, 0.25f); }},
		{"volume above 1 clamps", [](AudioSource &s) { s.SetVolume(3.f); },
			[](AudioSourceId id) { return Call::MakeSetVolume(id, 1.f); }},
		{"volume below 0 clamps", [](AudioSource &s) { s.SetVolume(-0.5f); },
			[](AudioSourceId id) { return Call::MakeSetVolume(id, 0.f); }},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.name);
		AudioSource &playing = AddSource(c.name, "music/menu");
		playing.Play();
		// Drops the play call, so that the list below holds just what the change caused.
		device.ClearCalls();

		c.change(playing);

		// One call and no more: a change must not restart the clip with a stop and a new play.
		EXPECT_THAT(device.Calls(), ElementsAre(c.expected(playing.Id())));
	}
	// The case name doubles as the object's name, which is how the "mute" source is found again.
	// Its clip is still playing because later cases use sources of their own. This checks the
	// device's state, not just the call it recorded.
	const SilentAudioDevice::Playing *muted = device.Find(world.Find("mute")->Get<AudioSource>().Id());
	ASSERT_NE(muted, nullptr);
	EXPECT_TRUE(muted->muted);
}

TEST_F(AudioSourceTest, SettingsChangedWhileSilentApplyAtTheNextPlay)
{
	source.SetMute(true);
	source.SetVolume(0.3f);
	// While silent, the source keeps the settings itself and sends nothing. Play then passes them
	// on, here volume 0.3 and mute on.
	EXPECT_TRUE(device.Calls().empty());

	source.Play();

	EXPECT_THAT(device.Calls(), ElementsAre(Call::MakePlay(source.Id(), "sfx/shot", false, 0.3f, true)));
}

TEST_F(AudioSourceTest, VolumeThatIsNotANumberIsRefusedAndTheOldOneKept)
{
	source.SetVolume(0.4f);
	source.Play();
	device.ClearCalls();

	try
	{
		// NaN compares false with every number, so a range clamp built on comparisons cannot be
		// relied on to catch it. It has to be refused by an error that names the object, the
		// component and the field.
		source.SetVolume(std::nanf(""));
		FAIL() << "expected GameError";
	}
	catch(const GameError &error)
	{
		EXPECT_THAT(error.what(), ::testing::HasSubstr("Tower:AudioSource"));
		EXPECT_THAT(error.what(), ::testing::HasSubstr("volume"));
	}
	// The refusal must leave no trace: the source still reports 0.4 and the playing clip was sent
	// no new volume.
	EXPECT_FLOAT_EQ(source.Volume(), 0.4f);
	EXPECT_TRUE(device.Calls().empty());
}

TEST_F(AudioSourceTest, TheClipStopsWhenTheSourceGoesAway)
{
	struct Case {
		const char *name;
		std::function<void(World &, GameObject &)> silence;
	};
	// Five ways to silence a source, directly or through its object or parent. The last two flush
	// the world, so that the requested removal has been carried out before the calls are checked.
	const Case cases[] = {
		{"object deactivated", [](World &, GameObject &o) { o.SetActive(false); }},
		{"parent deactivated", [](World &, GameObject &o) { o.Parent()->SetActive(false); }},
		{"source disabled", [](World &, GameObject &o) { o.Get<AudioSource>().SetEnabled(false); }},
		{"object destroyed", [](World &w, GameObject &o) { w.Destroy(o); w.Flush(); }},
		{"source removed", [](World &w, GameObject &o) { o.RemoveComponent(o.Get<AudioSource>()); w.Flush(); }},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.name);
		GameObject &parent = world.CreateObject(std::string("parent of ") + c.name);
		GameObject &object = world.CreateObject(c.name, &parent);
		AudioSource &playing = object.AddComponent<AudioSource>();
		playing.SetClip("sfx/burn");
		// A looping clip has no end of its own, so the stop has to come from the source going
		// away.
		playing.SetLoop(true);
		playing.Play();
		// The id is copied now because two of the cases destroy the source, after which the
		// reference must not be used.
		AudioSourceId id = playing.Id();
		device.ClearCalls();

		c.silence(world, object);

		// Exactly one stop is allowed. Removal that passes through both disabling and destruction
		// must not send a second one.
		EXPECT_THAT(device.Calls(), ElementsAre(Call::MakeStop(id)));
		EXPECT_FALSE(device.IsPlaying(id));
	}
}

TEST_F(AudioSourceTest, PlayOnAwakePlaysEachTimeTheObjectWakes)
{
	GameObject &torch = world.CreateObject("Torch");
	// The torch is put to sleep before the source is added, so setting the fields cannot start the
	// clip. The first play must come from SetActive(true) below.
	torch.SetActive(false);
	AudioSource &crackle = torch.AddComponent<AudioSource>();
	crackle.SetClip("sfx/crackle");
	crackle.SetLoop(true);
	crackle.SetPlayOnAwake(true);
	EXPECT_TRUE(device.Calls().empty());

	torch.SetActive(true);
	torch.SetActive(false);
	torch.SetActive(true);

	AudioSourceId id = crackle.Id();
	Call play = Call::MakePlay(id, "sfx/crackle", true, 1.f, false);
	// On, off, on gives play, stop, play, without Play being called in the test. Both plays carry
	// the same id and settings.
	EXPECT_THAT(device.Calls(), ElementsAre(play, Call::MakeStop(id), play));
}

TEST_F(AudioSourceTest, PlayIsRefusedWithAWarningWhenTheSourceCannotPlay)
{
	GameObject &hidden = world.CreateObject("Hidden");
	AudioSource &inactive = hidden.AddComponent<AudioSource>();
	inactive.SetClip("sfx/shot");
	hidden.SetActive(false);
	// "Mute" is just the object's name. This source is active and not muted; what it lacks is a
	// clip.
	AudioSource &noClip = world.CreateObject("Mute").AddComponent<AudioSource>();

	inactive.Play();
	noClip.Play();

	// A refused Play reaches neither the device nor the caller as an error. It leaves one warning
	// that names the object and the reason.
	EXPECT_TRUE(device.Calls().empty());
	EXPECT_EQ(log.Count("Hidden:AudioSource: Play ignored, the source is not active"), 1);
	EXPECT_EQ(log.Count("Mute:AudioSource: Play ignored, the source has no clip"), 1);
}

TEST_F(AudioSourceTest, SourcesPlayAndStopIndependently)
{
	AudioSource &other = AddSource("Gate", "sfx/gate");
	// The device tells sources apart by id alone, so the rest of the test means nothing if the two
	// ids are equal.
	ASSERT_NE(other.Id(), source.Id());

	source.Play();
	other.Play();
	source.Stop();

	EXPECT_FALSE(source.IsPlaying());
	EXPECT_TRUE(other.IsPlaying());
	ASSERT_NE(device.Find(other.Id()), nullptr);
	EXPECT_EQ(device.Find(other.Id())->clip, "sfx/gate");
}

TEST_F(AudioSourceTest, ContentSetsTheFieldsAndBindingsReachPlayByName)
{
	const ClassInfo &info = source.Info();
	NoPaths paths;
	// The keys are the names under which the class describes its fields. 0.75 has an exact float
	// form, so the volume compares equal after the change from double.
	const nlohmann::json data = {{"clip", "music/battle"}, {"loop", true}, {"mute", true}, {"volume", 0.75}};
	for(const auto &[name, value] : data.items())
	{
		const FieldInfo *field = info.FindField(name);
		ASSERT_NE(field, nullptr) << name;
		// Each value goes in through the field's own reader, as loaded content would, and not
		// through the setters.
		field->read(source, value, paths);
	}

	// Play is looked up by name and called with an empty argument list, the way a binding would
	// reach it.
	info.RequireMethod("Play").Invoke(source, {});

	EXPECT_THAT(device.Calls(), ElementsAre(Call::MakePlay(source.Id(), "music/battle", true, 0.75f, true)));
	// The data above leaves this field out, so its presence in the description is checked
	// separately.
	EXPECT_NE(info.FindField("playOnAwake"), nullptr);
}

// No AudioDevice is set on this world. Play, the setters, Stop and destruction must all cope with
// that, and the empty log shows that they do not even warn.
TEST(AudioSourceWithoutDevice, IsSilentAndRaisesNothing)
{
	LogCapture log;
	World world;
	AudioSource &source = world.CreateObject("Tower").AddComponent<AudioSource>();
	source.SetClip("sfx/shot");

	source.Play();
	source.SetMute(true);
	source.SetVolume(0.5f);
	EXPECT_FALSE(source.IsPlaying());
	source.Stop();
	world.Destroy(source.Owner());
	world.Flush();

	EXPECT_TRUE(log.Lines().empty());
}

TEST(SilentAudioDevice, KeepsOneClipPerSourceAndIgnoresSilentSources)
{
	SilentAudioDevice device;
	// The second Play for id 7 replaces the first, so one clip remains with the later name and
	// loop flag. Id 8 has never played, and changing its mute or volume must not create an entry
	// for it.
	device.Play(7, "sfx/a", false, 1.f, false);
	device.Play(7, "sfx/b", true, 0.5f, false);
	device.SetMute(8, true);
	device.SetVolume(8, 0.1f);

	ASSERT_EQ(device.PlayingCount(), 1u);
	ASSERT_NE(device.Find(7), nullptr);
	EXPECT_EQ(device.Find(7)->clip, "sfx/b");
	EXPECT_TRUE(device.Find(7)->loop);
	EXPECT_FALSE(device.IsPlaying(8));

	device.Stop(7);
	EXPECT_FALSE(device.IsPlaying(7));
	EXPECT_EQ(device.PlayingCount(), 0u);
}

} // namespace
