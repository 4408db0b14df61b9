/*
 * Runs three touch cues: the squeeze of a pressed button, the looping tutorial finger and the hint
 * that teaches sweeping over several areas. FingerAnim records two screen points and places a copy
 * of the finger, then FingerMoveToTarget restarts itself through tween completions for as long as
 * _finger refers to an object. DestroyFinger ends that loop by clearing _finger. The sweep hint
 * runs apart from this in Update, which shows it during a match once the player holds two areas
 * and records in the profile that it has been taught.
 */
#include "game/control/UIAnimation.h"

#include "game/audio/SoundManager.h"
#include "game/battle/Carried.h"
#include "game/control/LevelManager.h"
#include "game/control/MyArea.h"
#include "game/control/SelectArea.h"
#include "game/data/GameData.h"
#include "game/data/Profile.h"
#include "game/flow/UIManager.h"

#include "engine/core/Log.h"

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Canvas.h"
#include "engine/render/UIRect.h"

namespace {

constexpr float PressedScale = .9f;
constexpr float PressLeg = .1f;
constexpr float GlideTime = 1.f;
constexpr float TapScale = 1.2f;
// One finger cycle lasts 1.6 s: the 1 s glide, 0.3 s growing at the target and 0.3 s shrinking
// back at the start.
constexpr float TapLeg = .3f;

// The anchoredPosition that puts the element's pivot on a screen pixel,
// whatever its anchors and however its parents are laid out and scaled.
engine::Vec2 AnchoredAt(const engine::UIRect &rect, engine::Vec3 screenPixels)
{
	// The pivot's distance to the wanted point is measured in canvas units, then divided by the
	// parent's scale because anchoredPosition counts in the parent's units. With the pivot at x
	// 100, the wanted point at 300 and a parent scale of 2, anchoredPosition.x grows by 100.
	engine::Vec2 wanted = rect.GetCanvas().ScreenToCanvas(screenPixels.XY());
	engine::Vec2 now = rect.Frame().offset;
	engine::Vec2 scale = rect.ParentFrame().scale;
	engine::Require(scale.x != 0.f && scale.y != 0.f,
		"finger \"" + rect.Owner().Path() + "\" sits in a container of zero scale");
	return rect.anchoredPosition + engine::Vec2{(wanted.x - now.x) / scale.x, (wanted.y - now.y) / scale.y};
}

engine::UIRect &FingerRect(const engine::GameObject &finger)
{
	auto *rect = finger.TryGet<engine::UIRect>();
	engine::Require(rect != nullptr, "finger \"" + finger.Path() + "\" has no UIRect; it must be a UI element");
	return *rect;
}

} // namespace

void UIAnimation::Describe(engine::ClassBuilder<UIAnimation> &b)
{
	b.Field("Finger", &UIAnimation::Finger)
		.Field("FingerParent", &UIAnimation::FingerParent)
		.Field("ScreenPos", &UIAnimation::ScreenPos)
		.Field("_finger", &UIAnimation::_finger)
		.Field("targetpos", &UIAnimation::targetpos)
		.Field("LessonLevels", &UIAnimation::LessonLevels)
		.Field("SweepHint", &UIAnimation::SweepHint)
		.Field("SweepHintSeconds", &UIAnimation::SweepHintSeconds)
		.Method("ButtonAnim", &UIAnimation::ButtonAnim)
		.Method("FingerAnim", &UIAnimation::FingerAnim)
		.Method("FingerMoveToTarget", &UIAnimation::FingerMoveToTarget)
		.Method("DestroyFinger", &UIAnimation::DestroyFinger);
}

UIAnimation &UIAnimation::Get()
{
	UIAnimation *animation = Instante.Get();
	engine::Require(animation != nullptr, "the scene has no UIAnimation");
	return *animation;
}

// Both legs aim at fixed scales, 0.9 and then 1, so quick repeated presses do not add up and the
// button ends at scale 1.
void UIAnimation::ButtonAnim(engine::GameObject *Btn)
{
	engine::Require(Btn != nullptr, "ButtonAnim needs the pressed button, got none");
	// The completion runs 0.1 s later, so it holds a Ref rather than the raw pointer.
	engine::Ref<engine::GameObject> button(Btn);
	engine::Tweens &tweens = GetWorld().GetTweens();
	tweens.Scale(*Btn, engine::Vec2{PressedScale, PressedScale}, PressLeg).OnComplete([&tweens, button] {
		tweens.Scale(*button, engine::Vec2{1.f, 1.f}, PressLeg);
	});
	SoundManager::Get().ButtonSoundPlay();
}

void UIAnimation::FingerAnim(engine::GameObject *MyPlayer, engine::GameObject *TargetPlayer)
{
	// Tested before the arguments, so past the lesson levels a call without areas returns quietly
	// instead of failing.
	if(FingerRetired())
	{
		engine::Log().debug("{}: past the lesson levels, no tutorial finger", LogName());
		return;
	}
	engine::Require(MyPlayer != nullptr, "FingerAnim needs the starting area, got none");
	engine::Require(TargetPlayer != nullptr, "FingerAnim needs the target area, got none");
	engine::Require(static_cast<bool>(Finger), "UIAnimation has no Finger template");
	engine::Require(static_cast<bool>(FingerParent), "UIAnimation has no FingerParent");
	// Checked before the copy is made, so a bad set-up leaves nothing behind.
	FingerRect(*Finger);
	// AnchoredAt converts through the canvas, so the copy's future parent must lie under one.
	engine::Require(engine::Canvas::Of(*FingerParent) != nullptr,
		"FingerParent \"" + FingerParent->Path() + "\" is not under a Canvas");
	const engine::Camera *camera = engine::Camera::Main(GetWorld());
	engine::Require(camera != nullptr, "no main camera to place the tutorial finger with");

	// The camera as it is now: the finger starts once the zoom has landed.
	ScreenPos = engine::Vec3(camera->WorldToScreen(MyPlayer->Position().XY()));
	// Both points are kept as screen pixels: a later camera move does not shift them, while each
	// cycle converts them again for the layout of that moment.
	targetpos = engine::Vec3(camera->WorldToScreen(TargetPlayer->Position().XY()));

	engine::GameObject &finger = GetWorld().Instantiate(*Finger, &*FingerParent);
	finger.SetLocalRotation(0.f);
	engine::UIRect &rect = FingerRect(finger);
	rect.anchoredPosition = AnchoredAt(rect, ScreenPos);
	_finger = &finger;
	FingerMoveToTarget();
}

// Plays one cycle and calls itself at the end. The glide starts from wherever the finger stands:
// where FingerAnim put it the first time, and where the previous cycle returned it after that.
void UIAnimation::FingerMoveToTarget()
{
	// Every step reads _finger when it runs, so it works on the finger shown
	// now; with none shown the loop is over.
	engine::GameObject *finger = _finger.Get();
	if(!finger)
		return;
	engine::UIRect &rect = FingerRect(*finger);
	engine::Tweens &tweens = GetWorld().GetTweens();
	engine::Ref<UIAnimation> self(this);
	engine::Ref<engine::UIRect> glide(rect);
	engine::Vec2 from = rect.anchoredPosition;
	engine::Vec2 to = AnchoredAt(rect, targetpos);

	tweens.Value(*finger, 0.f, 1.f, GlideTime, [glide, from, to](float t) {
		(*glide).anchoredPosition = engine::Lerp(from, to, t);
	}).OnComplete([&tweens, self] {
		engine::GameObject *tapped = (*self)._finger.Get();
		if(!tapped)
			return;
		tweens.Scale(*tapped, engine::Vec2{TapScale, TapScale}, TapLeg).OnComplete([&tweens, self] {
			engine::GameObject *lifted = (*self)._finger.Get();
			if(!lifted)
				return;
			engine::UIRect &liftedRect = FingerRect(*lifted);
			// The jump back to the start comes while the finger is still enlarged, so it shrinks
			// there as if lifting off before the next glide.
			liftedRect.anchoredPosition = AnchoredAt(liftedRect, (*self).ScreenPos);
			tweens.Scale(*lifted, engine::Vec2{1.f, 1.f}, TapLeg).OnComplete([&tweens, self] {
				if(engine::GameObject *done = (*self)._finger.Get())
					tweens.Kill(*done);
				(*self).FingerMoveToTarget();
			});
		});
	});
}

// Does nothing when no finger is shown, so it may be called repeatedly.
void UIAnimation::DestroyFinger()
{
	engine::GameObject *finger = _finger.Get();
	if(!finger)
		return;
	// Destruction waits for the end of a frame; the tweens must not run a
	// completion, and start another cycle, before then.
	GetWorld().GetTweens().Kill(*finger);
	GetWorld().Destroy(*finger);
	_finger = nullptr;
}

// Without the key table or the profile the finger counts as not retired. The limit itself still
// shows it: with LessonLevels at 3, a stored 3 keeps the finger and 4 retires it.
bool UIAnimation::FingerRetired() const
{
	const GameData *keys = GameData::Instante.Get();
	const auto *store = GetWorld().TryService<engine::KeyValueStore>();
	if(!keys || !store)
		return false;
	return StoredAmount(*store, keys->AllLevelsIndex, 1) > LessonLevels;
}

// Counts the direct children of the most recently created level that carry a SelectArea, the
// component that marks an area as the player's; 0 without a level.
int UIAnimation::OwnAreas()
{
	const LevelManager *level = LevelManager::Instante.Get();
	if(!level)
		return 0;
	int own = 0;
	for(const auto &child : level->Owner().Children())
		if(Carried<SelectArea>(*child))
			++own;
	return own;
}

void UIAnimation::HideSweepHint(const char *why)
{
	if(engine::GameObject *hint = SweepHint.Get())
		hint->SetActive(false);
	// A negative value means the hint is not showing; from 0 up it is the seconds it has been
	// shown.
	sweepHintShown = -1.f;
	engine::Log().debug("{}: the sweep hint goes: {}", LogName(), why);
}

// While the hint is up, a frame only decides whether to hide it; otherwise it checks whether to
// show it. Without a hint object nothing is marked as taught.
void UIAnimation::Update()
{
	engine::GameObject *hint = SweepHint.Get();
	const UIManager *match = UIManager::Instante.Get();
	if(!hint || !match)
		return;
	if(sweepHintShown >= 0.f)
	{
		sweepHintShown += GetWorld().GetTime().deltaTime;
		const MyArea *drag = MyArea::Instante.Get();
		// Two selected areas mean the player has done what the hint teaches, so it goes before its
		// time is up.
		if(drag && drag->selectArea.size() >= 2)
			HideSweepHint("the player sweeps");
		else if(match->IsGameFinish || !match->IsGameStart)
			HideSweepHint("the match is over");
		else if(sweepHintShown >= SweepHintSeconds)
			HideSweepHint("its time is up");
		return;
	}
	if(sweepTaught || !match->IsGameStart || match->IsGameFinish)
		return;
	const GameData *keys = GameData::Instante.Get();
	auto *store = GetWorld().TryService<engine::KeyValueStore>();
	if(!keys || !store)
		return;
	// Read once a scene: the profile changes it only here.
	if(!sweepRead)
	{
		sweepRead = true;
		sweepTaught = store->GetInt(keys->SweepHint, 0) != 0;
	}
	// Areas are counted last, and only until the hint has been taught, since this runs each frame
	// of a match.
	if(sweepTaught || OwnAreas() < 2)
		return;
	// Stored as it shows: a quit while it is up has taught it.
	sweepTaught = true;
	store->SetInt(keys->SweepHint, 1);
	hint->SetActive(true);
	sweepHintShown = 0.f;
	engine::Log().debug("{}: the sweep hint shows", LogName());
}

void UIAnimation::Awake()
{
	Instante = this;
}
