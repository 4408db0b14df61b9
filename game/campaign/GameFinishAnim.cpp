/*
 * Drives the panel shown after a lost level, which offers a rescue for a limited time.
 * MarkRivalPlayers picks opponent areas and circles them, while a countdown runs towards the end
 * of the match. If the rescue is granted, AttackToRivalPlayers turns the marked areas over to the
 * player, sends the aircraft and starts SupportForceSpawn, which drops soldiers around each area
 * and then closes the panel. RivalPlayers links these steps and must not change while the drop
 * runs. The panel can be shown again in the same scene, and ResetFinishPanel restores it first.
 */
#include "game/campaign/GameFinishAnim.h"

#include "game/battle/BattleLayers.h"
#include "game/battle/Carried.h"
#include "game/battle/SoldierAttack.h"
#include "game/battle/SpawnSoldier.h"
#include "game/campaign/GameManager.h"
#include "game/control/Enemy.h"
#include "game/control/SelectArea.h"
#include "game/data/GameData.h"
#include "game/data/Profile.h"
#include "game/data/SoldierCount.h"
#include "game/flow/Checked.h"
#include "game/flow/UIManager.h"
#include "game/shop/Placement.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Text.h"
#include "engine/render/UIRect.h"

namespace {

constexpr float CountdownSeconds = 8.f;
// A second later than the countdown, for a countdown that was cut short.
constexpr float LossCheckDelay = 9.f;
constexpr float CircleTurnSeconds = 2.f;
constexpr float BalloonDegrees = 40.f;
constexpr float BalloonSwingSeconds = 1.5f;
constexpr float BalloonDriftSeconds = 6.f;
constexpr float NoThanksGrowSeconds = 1.f;
constexpr float FlightSeconds = 2.f;
constexpr float DropRadius = 1.5f;
constexpr float DropPause = .1f;
// These stay shown while the aircraft fly.
constexpr std::size_t AirSupportChildren = 4;
const std::string PlayerTag = "Player";

// Moves a piece to where another one stands, in their common space.
void Fly(engine::Tweens &tweens, engine::GameObject &piece, const engine::GameObject &goal, float seconds)
{
	// Both places are read once, at the start, so a goal that moves during the flight is not
	// followed. The callback holds a reference object because it runs in later frames.
	const engine::Ref<engine::GameObject> moving(piece);
	const engine::Vec2 from = placement::PlaceOf(piece);
	const engine::Vec2 to = placement::PlaceOf(goal);
	tweens.Value(piece, 0.f, 1.f, seconds, [moving, from, to](float t) {
		placement::PlaceAt(*moving, engine::Lerp(from, to, t));
	});
}

} // namespace

void GameFinishAnim::Describe(engine::ClassBuilder<GameFinishAnim> &b)
{
	b.Field("Ballon", &GameFinishAnim::Ballon)
		.Field("MoveYPos", &GameFinishAnim::MoveYPos)
		.Field("TimerBar", &GameFinishAnim::TimerBar)
		.Field("NoThanksBtn", &GameFinishAnim::NoThanksBtn)
		.Field("Circle", &GameFinishAnim::Circle)
		.Field("CircleParent", &GameFinishAnim::CircleParent)
		.Field("sprite", &GameFinishAnim::sprite)
		.Field("AirPort", &GameFinishAnim::AirPort)
		.Field("AirPortMovePos", &GameFinishAnim::AirPortMovePos)
		.Field("AirPortFirstPos", &GameFinishAnim::AirPortFirstPos)
		.Field("IsYouLosePanelActive", &GameFinishAnim::IsYouLosePanelActive)
		.Field("IsAdsShow", &GameFinishAnim::IsAdsShow)
		.Field("levelIndex", &GameFinishAnim::levelIndex)
		.Field("IsFirstEnd", &GameFinishAnim::IsFirstEnd)
		.Field("RivalPlayers", &GameFinishAnim::RivalPlayers)
		.Field("NewSoldier", &GameFinishAnim::NewSoldier)
		.Method("YouLosePanelActive", &GameFinishAnim::YouLosePanelActive)
		.Method("ResetFinishPanel", &GameFinishAnim::ResetFinishPanel)
		.Method("CallAirForce", &GameFinishAnim::CallAirForce);
	// The rescue is not reachable by name: only the advertisement
	// dispatcher's call-back grants it.
}

GameFinishAnim &GameFinishAnim::Get()
{
	GameFinishAnim *panel = Instante.Get();
	engine::Require(panel != nullptr, "the fail panel has not been shown in this scene");
	return *panel;
}

void GameFinishAnim::Awake()
{
	// Get fails until this has run, which is why its message speaks of a panel not yet shown.
	Instante = this;
}

void GameFinishAnim::MarkRivalPlayers(int RivalCharacterCount,
	const std::vector<engine::Ref<engine::GameObject>> &PlayersPos)
{
	// A support drop still under way is abandoned.
	StopAllRoutines();
	// Skipped on the first showing, when Start does the setting up; the reset needs the aircraft
	// places that Start records.
	if(IsFirstEnd)
		ResetFinishPanel();
	RivalPlayers.clear();

	const int level = GameManager::Get().MapIndex;
	engine::GameObject &view = flow::Need(flow::At(PlayersPos, level, "the map's playable views"),
		"the level's playable view");
	engine::Log().debug("finish sequence: level {} of the map, {} children in its view, {} owned areas", level,
		view.ChildCount(), RivalCharacterCount);

	engine::GameObject &marker = flow::Need(Circle, "GameFinishAnim's Circle");
	// Checked before the loop, so a badly set marker fails before a circle has been made.
	engine::Require(marker.TryGet<engine::UIRect>() != nullptr,
		"the marker circle \"" + marker.Path() + "\" has no UIRect; it must be a UI element");
	engine::GameObject &parent = flow::Need(CircleParent, "GameFinishAnim's CircleParent");
	const engine::Camera *camera = engine::Camera::Main(GetWorld());
	engine::Require(camera != nullptr, "no main camera to place the rival markers with");
	engine::Tweens &tweens = GetWorld().GetTweens();

	// With a cap, the first in the view's order: the player's start, then
	// the opponents placed nearest it.
	const int most = SoldierCountData::Get().RescueAreas;
	for(int k = 0; k < RivalCharacterCount - 1; ++k)
	{
		// A RescueAreas of 0 or less means no cap. Areas of other sides are skipped without using
		// it up: with a cap of 2 and children in the order player, opponent, opponent, opponent,
		// children 1 and 2 are taken.
		if(most > 0 && static_cast<int>(RivalPlayers.size()) >= most)
			break;
		engine::GameObject &area = view.Child(static_cast<std::size_t>(k));
		if(area.Layer() != BattleLayer::Opponent)
			continue;
		RivalPlayers.emplace_back(area);
		// The camera as it is now, at the close view of the lost level.
		engine::GameObject &circle = GetWorld().Instantiate(marker, &parent);
		circle.SetLocalRotation(0.f);
		const engine::Canvas &canvas = circle.Get<engine::UIRect>().GetCanvas();
		// The world position is converted once, so a circle does not follow later camera moves.
		placement::PlaceAt(circle, canvas.WorldToCanvas(*camera, area.Position()));
		// Yoyo turns the circle forward for 2 s and back for 2 s, without end; ResetFinishPanel
		// kills the tween.
		tweens.RotateZ(circle, circle.LocalRotation() + 360.f, CircleTurnSeconds)
			.SetLoops(-1, engine::LoopType::Yoyo);
	}
	// Stays set until SupportForceSpawn clears it at the start of a rescue.
	UIManager::Get().SoldierStop = true;
	IsFirstEnd = true;
}

void GameFinishAnim::Start()
{
	levelIndex = StoredIndex(Profile(*this), GameData::Get().LevelIndex, SoldierCountData::Get().soldierCounts.size());
	// The offer's end is read when the countdown ends: after a rescue it no
	// longer ends the match.
	const engine::Ref<GameFinishAnim> self(this);
	countdown = Countdown().OnComplete([self] { UIManager::Get().levelFailNoThanks((*self).IsAdsShow); });
	// The method is found by the name registered in Describe, so the two strings must match.
	Invoke("YouLosePanelActive", LossCheckDelay);

	// The decorations on their own: a badly set one must not keep the
	// offer from running out.
	engine::World &world = GetWorld();
	engine::Tweens &tweens = world.GetTweens();
	// Each decoration has a guard of its own, so a failure in one does not keep the next from
	// being set up.
	world.Guard(this, "growing the decline button", [&] {
		tweens.Scale(flow::Need(NoThanksBtn, "GameFinishAnim's NoThanksBtn"), engine::Vec2{1.f, 1.f},
			NoThanksGrowSeconds);
	});
	world.Guard(this, "recording the aircraft", [&] {
		AirPortFirstPos.clear();
		for(const auto &aircraft : AirPort)
		{
			const engine::GameObject &plane = flow::Need(aircraft, "an aircraft of the fail panel");
			// Stored in the order of AirPort, because ResetFinishPanel pairs the two lists by
			// index.
			AirPortFirstPos.emplace_back(placement::PlaceOf(plane), plane.Position().z);
		}
	});
	world.Guard(this, "floating the balloons", [&] {
		for(int j = 0; j < static_cast<int>(Ballon.size()); ++j)
		{
			engine::GameObject &balloon = flow::Need(Ballon[static_cast<std::size_t>(j)], "a balloon of the fail panel");
			// MoveYPos needs an entry for each balloon: the balloon at index 2 drifts to the
			// height at index 2.
			const float height = flow::At(MoveYPos, j, "GameFinishAnim's MoveYPos");
			tweens.RotateZ(balloon, BalloonDegrees, BalloonSwingSeconds).SetLoops(-1, engine::LoopType::Yoyo);
			const engine::Ref<engine::GameObject> drifting(balloon);
			// Unlike the swing, the drift has no loop: the balloon goes to its height once in 6 s
			// and stays there.
			tweens.Property(balloon, [drifting] { return placement::LocalY(*drifting); },
				[drifting](float y) { placement::SetLocalY(*drifting, y); }, height, BalloonDriftSeconds);
		}
	});
}

// Empties the bar from 1 to 0 and leaves the consequence to the caller: Start attaches the end of
// the match to it, ResetFinishPanel attaches nothing.
engine::TweenHandle GameFinishAnim::Countdown()
{
	const engine::Ref<engine::Image> bar = flow::Need(TimerBar, "GameFinishAnim's TimerBar");
	return GetWorld().GetTweens().Value(Owner(), 1.f, 0.f, CountdownSeconds,
		[bar](float fill) { (*bar).fillAmount = fill; });
}

// Does nothing once IsYouLosePanelActive is set, so the delayed check does not report the loss
// again.
void GameFinishAnim::YouLosePanelActive()
{
	if(!IsYouLosePanelActive)
		UIManager::Get().levelFailNoThanks(IsAdsShow);
}

// The panel must be visible, the areas marked and the loss not yet final.
bool GameFinishAnim::RescueWaiting() const
{
	return Owner().ActiveInHierarchy() && IsFirstEnd && !IsYouLosePanelActive;
}

void GameFinishAnim::AttackToRivalPlayers()
{
	// Everything the converted areas take is looked up first, so a bad
	// profile value or table leaves the match as it was.
	const GameData &keys = GameData::Get();
	const engine::KeyValueStore &store = Profile(*this);
	const ColorManager &colors = ColorManager::Get();
	const std::string icon = colors.PlayerIcon(StoredIndex(store, keys.PlayerIcon, colors.PlayerIconSprite.size()));
	const int cap = SoldierCountData::Get().Row(levelIndex).MyMaxSoldierCount;
	const float rate = store.GetFloat(keys.PoduceSpeedTime, 1.f);

	UIManager &ui = UIManager::Get();
	IsAdsShow = false;
	// Cleared before production can start again, because the Spawn and VisualUpdate routines of an
	// area end as soon as they see this flag.
	ui.IsGameFinish = false;
	// Its completion would otherwise report the level as failed although the rescue was granted.
	countdown.Kill();
	for(const auto &rival : RivalPlayers)
		if(engine::GameObject *area = rival.Get())
			Convert(*area, icon, cap, rate);
	ShowPanelChildren(false);
	ui.PlayersBarRemove();
	CallAirForce();
	// Hosted by the panel, so that StopAllRoutines in MarkRivalPlayers can abandon it.
	StartRoutine(SupportForceSpawn());
}

// Does for a rescued area what a capture does in SpawnSoldier, but without a record. The tag has
// to change before the dropped soldiers arrive: they carry the player's tag, and EnemyPlayerFunc
// counts them as reinforcements only if the area has it too. Production is not started here.
void GameFinishAnim::Convert(engine::GameObject &area, const std::string &icon, int cap, float rate)
{
	if(Enemy *enemy = Carried<Enemy>(area))
		area.RemoveComponent(*enemy);
	// The player can drag from it now.
	if(!Carried<SelectArea>(area))
		area.AddComponent<SelectArea>();
	engine::SpriteRenderer &art = area.Get<engine::SpriteRenderer>();
	art.sprite = icon;
	area.SetTag(PlayerTag);
	area.SetLayer(BattleLayer::Player);

	SpawnSoldier &owned = MustCarry<SpawnSoldier>(area);
	owned.SoldierCount = 0;
	flow::Need(owned.SoldierCountTMP, "the area's SoldierCountTMP").text = std::to_string(owned.SoldierCount);
	owned.MaxSoldierCount = cap;
	owned.PlayerIndex = 0;
	// Set by hand because SetMyAreaMapColor leaves it alone; soldiers launched later carry it in
	// their record.
	owned.MySprite = icon;
	owned.SpawnTime = rate;
	owned.IsEnemy = false;
	owned.SetMyAreaMapColor();
	// Lifts a capture guard that may still be set, which would keep the area from launching.
	owned.IsGameFinish = false;
	art.color = flow::Need(owned.Map, "the area's territory").IconColor;
}

void GameFinishAnim::ShowPanelChildren(bool shown)
{
	const auto &children = Owner().Children();
	// Seven children give indices 0 to 2, and four or fewer give none. The sum on the left avoids
	// subtracting from an unsigned size, which would wrap round for a short list.
	for(std::size_t i = 0; i + AirSupportChildren < children.size(); ++i)
		children[i]->SetActive(shown);
}

// Aircraft and targets are paired by index, so each aircraft needs an entry in AirPortMovePos.
void GameFinishAnim::CallAirForce()
{
	engine::Tweens &tweens = GetWorld().GetTweens();
	for(int i = 0; i < static_cast<int>(AirPort.size()); ++i)
		Fly(tweens, flow::Need(AirPort[static_cast<std::size_t>(i)], "an aircraft of the fail panel"),
			flow::Need(flow::At(AirPortMovePos, i, "GameFinishAnim's AirPortMovePos"), "an aircraft's target"),
			FlightSeconds);
}

engine::Routine GameFinishAnim::SupportForceSpawn()
{
	UIManager &ui = UIManager::Get();
	ui.SoldierStop = false;
	ui.fail = false;
	// The flow opens this panel once per scene; after a rescue the match
	// can be lost again, and that loss must find the panel again.
	ui.IsReadyAds = true;

	const GameData &keys = GameData::Get();
	const engine::KeyValueStore &store = Profile(*this);
	// Copied: the routine outlives this step.
	const ColorManager &palette = ColorManager::Get();
	const MapColors colours = palette.Entry(StoredIndex(store, keys.PlayerColor, palette.mapColors.size()));
	const SoldierCountData &table = SoldierCountData::Get();
	const int cap = table.Row(levelIndex).MyMaxSoldierCount;
	const int drop = table.SupportSoldiers;
	const float rate = store.GetFloat(keys.PoduceSpeedTime, 1.f);

	// A new marking stops this routine before it changes RivalPlayers, so
	// the list stays as it is across the waits.
	for(const auto &rival : RivalPlayers)
	{
		if(engine::GameObject *area = rival.Get())
			Drop(*area, colours, drop, cap, rate);
		// Index 0 is the player's side, as in Convert. The soldiers are credited when dropped,
		// since a friendly arrival does not change the bar.
		UIManager::Get().BarFillAmount(0, drop);
		// Three areas get their soldiers at 0, .1 and .2 s, and the routine moves on at .3 s.
		co_await engine::Seconds(DropPause);
	}
	// Called after the last drop, so the rescued areas have their soldiers on the way by then.
	UIManager::Get().EnemyAgainAttack();
	RivalPlayers.clear();
	// Comes last because this routine runs on the panel it switches off.
	Owner().SetActive(false);
}

// Sets by hand what MySoldier sets for a launched soldier. Each copy appears within 1.5 units of
// the area and marches to it, so the drop reaches the garrison as ordinary arrivals.
void GameFinishAnim::Drop(engine::GameObject &area, const MapColors &colours, int count, int cap, float rate)
{
	engine::GameObject &model = flow::Need(NewSoldier, "GameFinishAnim's NewSoldier");
	engine::World &world = GetWorld();
	for(int n = 0; n < count; ++n)
	{
		const engine::Vec3 at = area.Position() + world.GetRandom().InsideUnitSphere() * DropRadius;
		engine::GameObject &copy = world.Instantiate(model, at);
		copy.SetRotation(0.f);
		copy.Get<engine::SpriteRenderer>().color = colours.IconColor;

		SoldierAttack &soldier = copy.Get<SoldierAttack>();
		::Soldier &record = soldier.soldier;
		record.soldier = NewSoldier;
		record.soldierLayer = BattleLayer::Player;
		record.MaxSoldierCount = cap;
		record.SpawnTime = rate;
		record.tag = PlayerTag;
		// The record's tag is for an area the soldier might capture; this one is what the soldier
		// itself takes when it arms.
		soldier.tag = PlayerTag;
		record.PlayerIndex = 0;
		record.PlayerIcon = sprite;
		record.LightColor = colours.LightColor;
		record.DarkColor = colours.DarkColor;
		record.IconColor = colours.IconColor;
		// Worked out for each copy, because they stand on different sides of the area and cannot
		// share one direction as a wave does.
		soldier.direction = area.Position() - copy.Position();
		soldier.target = &area;
	}
}

// Must run before new circles are made: it hides whatever is under CircleParent, and new markers
// would vanish with the old ones.
void GameFinishAnim::ResetFinishPanel()
{
	for(int i = 0; i < static_cast<int>(AirPort.size()); ++i)
		placement::PlaceAt(flow::Need(AirPort[static_cast<std::size_t>(i)], "an aircraft of the fail panel"),
			flow::At(AirPortFirstPos, i, "GameFinishAnim's AirPortFirstPos").XY());
	ShowPanelChildren(true);
	engine::Tweens &tweens = GetWorld().GetTweens();
	for(const auto &circle : flow::Need(CircleParent, "GameFinishAnim's CircleParent").Children())
	{
		// Hidden for good: their spin would only turn unseen.
		tweens.Kill(*circle);
		circle->SetActive(false);
	}
	(*TimerBar).fillAmount = 1.f;
	// No completion: after a rescue the offer does not run out on its own.
	countdown = Countdown();
	// Grows the button to full size from whatever scale it has now.
	tweens.Scale(flow::Need(NoThanksBtn, "GameFinishAnim's NoThanksBtn"), engine::Vec2{1.f, 1.f}, NoThanksGrowSeconds);
}
