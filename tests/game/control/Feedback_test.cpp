// The small feedback effects: an area's squeeze on a hit, a menu button's
// pulse and click, and the tutorial finger's loop at match start.
#include "game/audio/SoundManager.h"
#include "game/control/Shake.h"
#include "game/control/UIAnimation.h"

#include "engine/backends/headless/Harness.h"
#include "engine/core/Error.h"
#include "engine/platform/services/FakeAudioDevice.h"
#include "engine/render/Button.h"
#include "engine/render/Camera.h"
#include "engine/render/Canvas.h"
#include "engine/render/Image.h"
#include "engine/render/UIRect.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <vector>

using engine::Vec2;
using engine::Vec3;
using ::testing::HasSubstr;

namespace {

// Half a pixel is both how near the finger must be to count as at an end of its path and how far
// it may stray from the straight line.
constexpr float PixelTolerance = .5f;

// A fixed frame time lets the tests count in frames: a shrink of 0.05 s takes three frames at 1/60
// s and five at 0.01 s.
engine::Harness::Settings FrameTime(float seconds)
{
	engine::Harness::Settings settings;
	settings.frameTime = seconds;
	return settings;
}

// Checks the three axes separately and without stopping, so a failure shows which of them is off.
void ExpectScale(const engine::GameObject &object, Vec3 expected, float tolerance = 1e-4f)
{
	Vec3 scale = object.LocalScale();
	EXPECT_NEAR(scale.x, expected.x, tolerance);
	EXPECT_NEAR(scale.y, expected.y, tolerance);
	EXPECT_NEAR(scale.z, expected.z, tolerance);
}

// An area with its squeeze, started at a rest scale that is not 1, so a
// squeeze toward 0.9 instead of toward 0.9 of the rest scale shows.
class Squeeze : public ::testing::Test {
protected:
	// The members below are initialised before this body runs, so the area and its Shake already
	// exist here. Scale and position must be set before the first Step, because that is when the
	// Shake records them as its rest state.
	explicit Squeeze(float frameTime = 1.f / 60.f) : harness(FrameTime(frameTime))
	{
		area.SetLocalScale(rest);
		area.SetPosition({3.f, -2.f, 0.f});
		harness.Step();
	}

	// Declared first because the world, the area and the Shake are references reached through it,
	// and members are initialised in the order of declaration.
	engine::Harness harness;
	engine::World &world = harness.GetWorld();
	engine::GameObject &area = world.CreateObject("Area");
	Shake &shake = area.AddComponent<Shake>();
	Vec3 rest{2.f, 2.f, 1.f};
};

TEST_F(Squeeze, StartRecordsTheRestState)
{
	EXPECT_EQ(shake.FirstScale, rest);
	EXPECT_EQ(shake.initialPos, Vec3(3.f, -2.f, 0.f));
	EXPECT_EQ(shake.mypos.Get(), &area);
	EXPECT_EQ(shake.ShakePos, Vec2(.02f, .02f));
}

TEST_F(Squeeze, SingleHitShrinksToNinetyPercentAndBackInATenth)
{
	shake.ShakeFunc();
	float smallest = rest.x;
	int smallestFrame = 0;
	// Six frames of 1/60 s make the full 0.1 s. The scale goes from 2 down to 1.8 at frame 3 and
	// is back at 2 at frame 6.
	for(int frame = 1; frame <= 6; ++frame)
	{
		harness.Step();
		// The small margin keeps rounding noise from counting as a new minimum, so smallestFrame
		// is the frame on which the low point is first reached.
		if(area.LocalScale().x < smallest - 1e-6f)
		{
			smallest = area.LocalScale().x;
			smallestFrame = frame;
		}
	}
	EXPECT_NEAR(smallest, rest.x * .9f, 1e-4f);
	EXPECT_EQ(smallestFrame, 3) << "the shrink lasts 0.05 s";
	ExpectScale(area, rest);
	// A tween left behind would go on writing the scale after the squeeze is over.
	EXPECT_EQ(world.GetTweens().Count(), 0u);
}

// With frames of 0.01 s a shrink lasts five frames, so hits two frames apart land while the
// previous shrink is still running.
class RapidSqueeze : public Squeeze {
protected:
	RapidSqueeze() : Squeeze(.01f) {}
};

TEST_F(RapidSqueeze, HitsTwoHundredthsApartRestartFromTheCurrentScale)
{
	float low = rest.x * .9f;
	for(int hit = 0; hit < 5; ++hit)
	{
		// Taken before the hit because the new shrink starts from here and not from the rest
		// scale. The first hit goes from 2 to 1.96, a fifth of the way to 1.8. After a second such
		// frame the area stands at 1.92, and the next hit takes it to 1.896.
		float before = area.LocalScale().x;
		shake.ShakeFunc();
		harness.Step();
		// One frame of a fresh 0.05 s shrink from wherever the area stood.
		EXPECT_NEAR(area.LocalScale().x, before + (low - before) / 5.f, 1e-4f) << "hit " << hit;
		harness.Step();
		EXPECT_LT(area.LocalScale().x, rest.x - 1e-3f) << "the area stays shrunk during the burst";
		EXPECT_GE(area.LocalScale().x, low - 1e-4f);
	}
	// Two of the ten frames after the last hit have run.
	harness.Step(7);
	// Nine of the ten frames have now run, so the area is almost back but still short of its rest
	// scale. The next Step is the tenth, 0.1 s after the last hit, and no tween of the earlier
	// hits may outlive it.
	EXPECT_LT(area.LocalScale().x, rest.x - 1e-3f);
	harness.Step();
	ExpectScale(area, rest);
	EXPECT_EQ(world.GetTweens().Count(), 0u);
}

TEST_F(Squeeze, DefaultShakeReturnsToTheStartPosition)
{
	area.SetPosition({4.f, 0.f, 0.f});
	shake.DefaultShake();
	// Three frames are half of the 0.1 s return: x goes from 4 towards the recorded 3 and stands
	// at 3.5. Three more complete it, and the end position is compared exactly, so no remainder
	// may be left.
	harness.Step(3);
	EXPECT_NEAR(area.Position().x, 3.5f, 1e-3f);
	harness.Step(3);
	EXPECT_EQ(area.Position(), shake.initialPos);
}

// A menu button on a canvas, and the sound controller for its click,
// disabled so that only its play operations run.
class ButtonPulse : public ::testing::Test {
protected:
	ButtonPulse()
	{
		canvas.AddComponent<engine::Canvas>();
		button.AddComponent<engine::UIRect>().sizeDelta = {300.f, 120.f};
		button.AddComponent<engine::Image>();
		// Bound as the scene binds its menu buttons: the pulse on the press,
		// the action (counted here) on the click.
		auto &control = button.AddComponent<engine::Button>();
		// The handler is given by component and method name, with the button itself as the
		// argument, so this runs the same ButtonAnim that NoButtonIsAnError calls directly.
		control.onPress.push_back({&animation.Owner(), "UIAnimation", "ButtonAnim", {engine::Ref<engine::GameObject>(&button)}});
		control.AddListener([this] { ++clicks; });
		auto &click = world.CreateObject("Click", &sounds.Owner()).AddComponent<engine::AudioSource>();
		click.SetClip("sfx/click");
		sounds.ButtonSound = &click;
		sounds.SetEnabled(false);
		harness.Step();
	}

	// The order of these members matters: the world comes from the harness, and the button is
	// created as a child of the canvas, so each must be declared after what it uses.
	engine::Harness harness;
	engine::World &world = harness.GetWorld();
	UIAnimation &animation = world.CreateObject("UIAnimation").AddComponent<UIAnimation>();
	SoundManager &sounds = world.CreateObject("SoundManager").AddComponent<SoundManager>();
	engine::GameObject &canvas = world.CreateObject("Canvas");
	engine::GameObject &button = world.CreateObject("Play", &canvas);
	int clicks = 0;

	Vec2 Centre() { return button.Get<engine::UIRect>().ScreenRect().Center(); }
};

TEST_F(ButtonPulse, PressClicksAtOnceAndIsBackAtFullSizeAfterTwoTenths)
{
	harness.PressScreen(Centre());
	engine::AudioSourceId click = sounds.ButtonSound->Id();
	// ElementsAre accepts exactly one call, so a second sound on the press would fail here as
	// well.
	EXPECT_THAT(harness.Audio().Calls(),
		::testing::ElementsAre(engine::AudioCall::MakePlay(click, "sfx/click", false, 1.f, false)))
		<< "the click sounds as the finger goes down";
	EXPECT_EQ(world.GetTweens().Count(), 1u) << "the pulse has begun before any release";
	EXPECT_EQ(clicks, 0);

	// The pulse takes 0.1 s down to 0.9 and 0.1 s back. The button is held down throughout, which
	// shows that the pulse does not wait for the release.
	harness.RunFor(.1f);
	EXPECT_NEAR(button.LocalScale().x, .9f, 1e-4f);
	EXPECT_NEAR(button.LocalScale().y, .9f, 1e-4f);
	harness.RunFor(.1f);
	ExpectScale(button, {1.f, 1.f, 0.f});
	EXPECT_EQ(world.GetTweens().Count(), 0u);
	harness.ReleaseScreen(Centre());
	EXPECT_EQ(clicks, 1) << "the action waits for the release";
	EXPECT_EQ(harness.Audio().Calls().size(), 1u) << "the release sounds nothing more";
}

TEST_F(ButtonPulse, APressThatSlidesOffStillPulsedButClicksNothing)
{
	harness.PressScreen(Centre());
	// This point lies off the button, so the release that follows ends the press without a click.
	// The sound was already played by the press and still counts as one call.
	harness.MoveScreen({5.f, 5.f});
	harness.ReleaseScreen({5.f, 5.f});
	EXPECT_EQ(harness.Audio().Calls().size(), 1u);
	EXPECT_EQ(clicks, 0);
	button.Get<engine::Button>().interactable = false;
	// The first press left its sound in the list; without clearing it the empty list expected
	// below could not be met.
	harness.Audio().ClearCalls();
	harness.PressScreen(Centre());
	harness.ReleaseScreen(Centre());
	EXPECT_THAT(harness.Audio().Calls(), ::testing::IsEmpty()) << "a button that is not interactable does not pulse";
	EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonPulse, NoButtonIsAnError)
{
	EXPECT_THAT([&] { animation.ButtonAnim(nullptr); },
		::testing::ThrowsMessage<engine::GameError>(HasSubstr("button")));
	// The missing button is noticed before the click is played, so a failed call makes no sound.
	EXPECT_THAT(harness.Audio().Calls(), ::testing::IsEmpty());
}

// A layout varies what lies between a world position and the finger's place on the canvas: the
// screen size, the container and the camera. The tests take their expected pixels from the camera
// alone, so the result must not depend on how the container is placed or scaled.
struct FingerLayout {
	const char *name;
	int screenWidth, screenHeight;
	// The container: anchors, offset, size and scale inside the canvas.
	Vec2 anchorMin, anchorMax, anchoredPosition, sizeDelta;
	float containerScale;
	// The camera at the moment the finger starts.
	Vec2 cameraAt;
	float orthographicSize;
};

// GoogleTest finds this overload through the namespace of the type. Without it a failing case
// would print the struct as raw bytes.
void PrintTo(const FingerLayout &layout, std::ostream *out)
{
	*out << layout.name;
}

// Anchors from 0 to 1 with no offset and no extra size stretch the container over the whole
// canvas. It is the plain case, used for the layouts and again for FingerEdges.
const FingerLayout FullScreen{"FullScreen", 1080, 1920, {0.f, 0.f}, {1.f, 1.f}, {}, {}, 1.f, {}, 5.f};

// A level with two areas, a camera, and the finger's container on a canvas.
class TutorialFinger : public ::testing::TestWithParam<FingerLayout> {
protected:
	// The harness is made anew for each case because its screen size comes from the parameter.
	// Everything is in place before the Step at the end, and the finger itself is not created
	// until a test calls FingerAnim.
	void SetUp() override
	{
		const FingerLayout &layout = GetParam();
		engine::Harness::Settings settings;
		settings.screenWidth = layout.screenWidth;
		settings.screenHeight = layout.screenHeight;
		harness = std::make_unique<engine::Harness>(settings);
		engine::World &world = harness->GetWorld();

		engine::GameObject &cameraObject = world.CreateObject("Main Camera");
		cameraObject.SetTag("MainCamera");
		cameraObject.SetPosition(Vec3(layout.cameraAt));
		camera = &cameraObject.AddComponent<engine::Camera>();
		camera->orthographicSize = layout.orthographicSize;
		start = &world.CreateObject("PlayerArea");
		// The start lies lower left and the target upper right, so the path is slanted and a
		// mistake on either axis shows.
		start->SetPosition({-2.f, -3.f, 0.f});
		target = &world.CreateObject("EnemyArea");
		target->SetPosition({2.5f, 3.f, 0.f});

		engine::GameObject &canvas = world.CreateObject("Canvas");
		canvas.AddComponent<engine::Canvas>();
		container = &world.CreateObject("Fingers", &canvas);
		auto &rect = container->AddComponent<engine::UIRect>();
		rect.anchorMin = layout.anchorMin;
		rect.anchorMax = layout.anchorMax;
		rect.anchoredPosition = layout.anchoredPosition;
		rect.sizeDelta = layout.sizeDelta;
		container->SetLocalScale({layout.containerScale, layout.containerScale, 1.f});

		engine::GameObject &finger = world.CreateTemplate("Finger");
		finger.AddComponent<engine::UIRect>().sizeDelta = {120.f, 160.f};
		finger.AddComponent<engine::Image>().raycastTarget = false;
		// The template is turned on purpose: the rotation of 0 expected of the finger on screen
		// shows that it is reset and not copied.
		finger.SetLocalRotation(25.f);

		animation = &world.CreateObject("UIAnimation").AddComponent<UIAnimation>();
		animation->Finger = &finger;
		animation->FingerParent = container;
		harness->Step();
	}

	// Needs a finger, so it may be called only after FingerAnim and before DestroyFinger.
	Vec2 FingerAt() const { return animation->_finger->Get<engine::UIRect>().ScreenRect().Center(); }
	Vec2 StartPixels() const { return camera->WorldToScreen(start->Position().XY()); }
	Vec2 TargetPixels() const { return camera->WorldToScreen(target->Position().XY()); }
	static bool Near(Vec2 a, Vec2 b) { return (a - b).Length() < PixelTolerance; }

	// The pointers below refer to objects in this harness's world, so they hold only as long as it
	// lives.
	std::unique_ptr<engine::Harness> harness;
	engine::Camera *camera = nullptr;
	engine::GameObject *start = nullptr;
	engine::GameObject *target = nullptr;
	engine::GameObject *container = nullptr;
	UIAnimation *animation = nullptr;
};

TEST_P(TutorialFinger, AppearsOverTheStartingArea)
{
	animation->FingerAnim(start, target);
	ASSERT_TRUE(animation->_finger);
	const engine::GameObject &finger = *animation->_finger;
	EXPECT_EQ(finger.Parent(), container);
	EXPECT_FALSE(finger.IsTemplate());
	EXPECT_EQ(finger.LocalRotation(), 0.f);
	EXPECT_TRUE(Near(FingerAt(), StartPixels())) << FingerAt().x << ", " << FingerAt().y;
	// Compared without tolerance, because both sides should come from the same conversion by the
	// camera.
	EXPECT_EQ(animation->ScreenPos, Vec3(StartPixels()));
	EXPECT_EQ(animation->targetpos, Vec3(TargetPixels()));
}

TEST_P(TutorialFinger, GlidesTapsAndLoopsEverySixteenTenths)
{
	animation->FingerAnim(start, target);
	const float frame = harness->FrameTime();
	const Vec2 path = TargetPixels() - StartPixels();
	std::vector<float> arrivals, returns;
	float biggest = 0.f;
	bool wasAtTarget = false;
	// The finger appears over the start, so beginning with true keeps its first frames from being
	// counted as a return. Comparing with the previous frame records a stay at either end once,
	// however many frames it lasts.
	bool wasAtStart = true;
	// Five seconds hold the arrivals at about 1.0, 2.6 and 4.2 s; a fourth would come at 5.8 s.
	// The time is worked out from the frame number, so no rounding error builds up.
	for(int i = 1; static_cast<float>(i) * frame <= 5.f; ++i)
	{
		harness->Step();
		float now = static_cast<float>(i) * frame;
		Vec2 at = FingerAt();
		bool atTarget = Near(at, TargetPixels());
		bool atStart = Near(at, StartPixels());
		if(atTarget && !wasAtTarget)
			arrivals.push_back(now);
		if(atStart && !wasAtStart)
			returns.push_back(now);
		wasAtTarget = atTarget;
		wasAtStart = atStart;
		biggest = std::max(biggest, animation->_finger->LocalScale().x);
		// Between the ends it keeps to the straight path.
		Vec2 offset = at - StartPixels();
		// The cross product equals the length of the path times the finger's distance from the
		// line. Multiplying the tolerance by that length makes the limit half a pixel on every
		// screen size.
		EXPECT_NEAR(path.x * offset.y - path.y * offset.x, 0.f, path.Length() * PixelTolerance) << "at " << now;
	}
	ASSERT_EQ(arrivals.size(), 3u);
	ASSERT_GE(returns.size(), 2u);
	// Positions are sampled once per Step, so an arrival can be noticed up to a frame late; the
	// limit of one and a half frames allows for that.
	EXPECT_NEAR(arrivals[0], 1.f, frame * 1.5f);
	EXPECT_NEAR(arrivals[1] - arrivals[0], 1.6f, frame * 1.5f);
	EXPECT_NEAR(arrivals[2] - arrivals[1], 1.6f, frame * 1.5f);
	// The tap grows for 0.3 s at the target, then the finger jumps back.
	EXPECT_NEAR(returns[0] - arrivals[0], .3f, frame * 1.5f);
	EXPECT_NEAR(biggest, 1.2f, 1e-4f);
}

TEST_P(TutorialFinger, DestroyFingerEndsTheLoopMidTap)
{
	animation->FingerAnim(start, target);
	// A second reference to the same object, kept because DestroyFinger clears _finger. It turns
	// false once the object itself is gone.
	engine::Ref<engine::GameObject> finger = animation->_finger;
	// During the tap, when a completion still pending would revive the loop.
	harness->RunFor(1.1f);
	animation->DestroyFinger();
	EXPECT_FALSE(animation->_finger);
	// Longer than a whole loop of 1.6 s, so a loop that had survived would have come round again
	// by now.
	harness->RunFor(3.f);
	EXPECT_FALSE(finger);
	EXPECT_EQ(container->ChildCount(), 0u);
	EXPECT_EQ(harness->GetWorld().GetTweens().Count(), 0u);
}

// The layout names become part of the test names, so they must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Layouts, TutorialFinger,
	::testing::Values(FullScreen,
		FingerLayout{"SmallScreen", 720, 1280, {0.f, 0.f}, {1.f, 1.f}, {}, {}, 1.f, {}, 5.f},
		FingerLayout{"OffsetScaledContainer", 1080, 2400, {.5f, .5f}, {.5f, .5f}, {40.f, -90.f}, {600.f, 800.f}, .5f,
			{}, 5.f},
		FingerLayout{"MovedCamera", 1080, 1920, {0.f, 0.f}, {1.f, 1.f}, {}, {}, 1.f, {1.f, .5f}, 4.f}),
	[](const auto &test) { return std::string(test.param.name); });

// A class of its own lets these tests share the set-up but run on a single layout, since the cases
// they check do not depend on it.
class FingerEdges : public TutorialFinger {};

TEST_P(FingerEdges, DestroyWithoutAFingerDoesNothing)
{
	// Another effect's tween must not be cancelled by it.
	engine::GameObject &area = harness->GetWorld().CreateObject("Area");
	area.AddComponent<Shake>();
	harness->Step();
	area.Get<Shake>().ShakeFunc();
	animation->DestroyFinger();
	// The one tween left is the area's squeeze, so the call without a finger has not cancelled
	// tweens that belong to others.
	EXPECT_EQ(harness->GetWorld().GetTweens().Count(), 1u);
	EXPECT_EQ(container->ChildCount(), 0u);

	animation->FingerAnim(start, target);
	// The second call finds the reference already cleared by the first and must leave it at that.
	animation->DestroyFinger();
	animation->DestroyFinger();
	harness->Step();
	EXPECT_EQ(container->ChildCount(), 0u);
}

TEST_P(FingerEdges, BadSetUpIsNamedAndLeavesNoFinger)
{
	engine::GameObject &flat = harness->GetWorld().CreateTemplate("FlatFinger");
	flat.AddComponent<engine::Image>();
	// Kept so that the template can be put back. Each fault is undone before the next is set, so
	// the message that is checked can have one cause only.
	engine::Ref<engine::GameObject> good = animation->Finger;
	animation->Finger = &flat;
	EXPECT_THAT([&] { animation->FingerAnim(start, target); },
		::testing::ThrowsMessage<engine::GameError>(HasSubstr("UIRect")));
	animation->Finger = good;
	EXPECT_THAT([&] { animation->FingerAnim(start, nullptr); },
		::testing::ThrowsMessage<engine::GameError>(HasSubstr("target")));
	engine::GameObject &offCanvas = harness->GetWorld().CreateObject("Loose");
	animation->FingerParent = &offCanvas;
	EXPECT_THAT([&] { animation->FingerAnim(start, target); },
		::testing::ThrowsMessage<engine::GameError>(HasSubstr("Canvas")));
	// The failed call must not leave a half-made finger under the parent it was given.
	EXPECT_EQ(offCanvas.ChildCount(), 0u);
	animation->FingerParent = container;
	camera->SetEnabled(false);
	EXPECT_THAT([&] { animation->FingerAnim(start, target); },
		::testing::ThrowsMessage<engine::GameError>(HasSubstr("camera")));
	// Covers the calls that had the real container as parent: the template without a UIRect, the
	// missing target and the disabled camera.
	EXPECT_EQ(container->ChildCount(), 0u);
	EXPECT_FALSE(animation->_finger);
}

INSTANTIATE_TEST_SUITE_P(Default, FingerEdges, ::testing::Values(FullScreen),
	[](const auto &test) { return std::string(test.param.name); });

} // namespace
