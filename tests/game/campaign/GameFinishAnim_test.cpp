// The fail panel of a lost level, played through the real match flow on a
// level of the player and three opponents: the loss panel when the offer
// runs out, the rescue by advertisement with its three support drops, the
// marking rule, and a second loss after a rescue.
//
// The opponents are kept quiet (no soldiers at the start, production far
// too slow to matter), so the test alone decides who attacks whom: the
// player's area is taken by placing an opponent's soldier inside its
// contact circle, as an arriving one would be.
#include "tests/game/flow/CampaignScene.h"

#include "game/ads/MyADManager.h"
#include "game/battle/Carried.h"
#include "game/campaign/GameFinishAnim.h"
#include "game/shop/Placement.h"

#include "engine/core/Log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using flowtest::CampaignScene;
using ::testing::ElementsAre;

namespace {

constexpr float Frame = 1.f / 60.f;
constexpr const char *SupportIcon = "support";

class FinishScene {
public:
	FinishScene() : scene({{flowtest::LevelPlan{3, 0}}})
	{
		engine::GameObject &soldier = scene.world.CreateTemplate("Support Soldier");
		soldier.SetTag("Soldier");
		soldier.SetLayer(BattleLayer::Soldier);
		soldier.AddComponent<engine::SpriteRenderer>();
		auto &shape = soldier.AddComponent<engine::CircleShape>();
		shape.radius = .15f;
		shape.SetEnabled(false);
		soldier.AddComponent<SoldierAttack>();
		supportTemplate = &soldier;

		engine::GameObject &circle = scene.world.CreateTemplate("Circle");
		circle.AddComponent<engine::UIRect>().sizeDelta = {120.f, 120.f};
		circle.AddComponent<engine::Image>().raycastTarget = false;
		circleTemplate = &circle;
	}

	/// The menu of a profile whose player starts with no soldier and
	/// produces next to none.
	void Open()
	{
		scene.store.SetInt("SUCount", 0);
		scene.store.SetFloat("PSTime", .01f);
		scene.Load();
		for(SoldierCount &row : SoldierCountData::Get().soldierCounts)
			row.EnemySpawnTime = .001f;
		scene.world.CreateObject("MyADManager").AddComponent<MyADManager>();
		scene.harness.Bridge().AddMethod("AttackToRivalPlayers");
		BuildPanel(scene.Object("FailPanel"));
		scene.harness.Step();
	}

	/// Plays into the match and waits until every opponent's first timer
	/// has fired (with no soldiers, to no effect), so that any later attack
	/// comes from timers started afterwards.
	void PlayAndSettle()
	{
		scene.PlayToMatch();
		scene.harness.RunFor(16.f);
	}

	SpawnSoldier &Area(int side) { return scene.Area(side); }
	GameFinishAnim &Panel() { return scene.Object("FailPanel").Get<GameFinishAnim>(); }
	bool Shown(const std::string &name) { return scene.Shown(name); }

	/// A soldier of by's side caught by area's contact circle: it takes the
	/// area once it arms and has been pulled in, 0.6 s from now.
	void Capture(SpawnSoldier &by, SpawnSoldier &area)
	{
		area.SoldierCount = 0;
		const int garrison = by.SoldierCount;
		by.TargetEnemy = &area.Owner();
		engine::GameObject &copy = scene.world.Instantiate(*by.Soldier, area.Owner().Position());
		SoldierAttack &attack = copy.Get<SoldierAttack>();
		by.MySoldier(attack);
		attack.AttackSpeed = 0.f;
		by.SoldierCount = garrison;
	}

	/// Takes the given player areas and waits for the fail panel.
	void LoseWith(std::vector<SpawnSoldier *> areas)
	{
		for(SpawnSoldier *area : areas)
			Capture(Area(3), *area);
		ASSERT_TRUE(scene.harness.RunUntil([&] { return Shown("FailPanel"); }, 60 * 5)) << "no fail panel";
		ASSERT_TRUE(Panel().IsFirstEnd) << "the world map did not hand the level's areas to MarkRivalPlayers";
	}

	/// Support soldiers sent to an area so far, arrived or not.
	int SupportFor(const engine::GameObject &area)
	{
		std::vector<SoldierAttack *> soldiers;
		scene.world.FindAll(soldiers, true);
		int count = 0;
		for(const SoldierAttack *soldier : soldiers)
			count += soldier->soldier.PlayerIcon == SupportIcon && soldier->target == &area;
		return count;
	}

	std::vector<std::string> Marked()
	{
		std::vector<std::string> names;
		for(const auto &rival : Panel().RivalPlayers)
			names.push_back((*rival).Name());
		return names;
	}

	std::vector<engine::GameObject *> Circles()
	{
		std::vector<engine::GameObject *> circles;
		for(const auto &child : scene.Object("Rivals").Children())
			circles.push_back(child.get());
		return circles;
	}

	/// The rescue button's video, watched.
	void Rescue()
	{
		scene.Object("MyADManager").Get<MyADManager>().ShowAdReward(6);
		scene.harness.PostNative("MyADManager", "AttackToRivalPlayers", "");
		scene.harness.Step();
	}

	CampaignScene scene;
	engine::Ref<engine::GameObject> supportTemplate;
	engine::Ref<engine::GameObject> circleTemplate;

private:
	engine::GameObject &Element(const std::string &name, engine::GameObject &parent, engine::Vec2 at, bool image)
	{
		engine::GameObject &object = scene.world.CreateObject(name, &parent);
		auto &rect = object.AddComponent<engine::UIRect>();
		rect.anchoredPosition = at;
		rect.sizeDelta = {150.f, 80.f};
		if(image)
			object.AddComponent<engine::Image>().raycastTarget = false;
		return object;
	}

	// The fail panel as the scene lays it out: the decline button is its
	// first child already; the last four stay shown during the air support.
	void BuildPanel(engine::GameObject &panel)
	{
		GameFinishAnim &finish = panel.AddComponent<GameFinishAnim>();
		engine::GameObject &decline = scene.Object("FailNoThanksBtn");
		decline.SetLocalScale({0.f, 0.f, 0.f});
		finish.NoThanksBtn = &decline;
		engine::GameObject &rivals = Element("Rivals", panel, {0.f, 0.f}, false);
		auto &full = rivals.Get<engine::UIRect>();
		full.anchorMin = {0.f, 0.f};
		full.anchorMax = {1.f, 1.f};
		full.sizeDelta = {0.f, 0.f};
		finish.CircleParent = &rivals;
		finish.Circle = circleTemplate;
		engine::Image &bar = Element("TimerBar", panel, {0.f, 600.f}, true).Get<engine::Image>();
		bar.fillMethod = engine::FillMethod::Horizontal;
		finish.TimerBar = &bar;
		engine::GameObject &rescue = Element("RescueBtn", panel, {0.f, -100.f}, true);
		rescue.Get<engine::Image>().raycastTarget = true;
		rescue.AddComponent<engine::Button>().onClick.push_back(
			{&scene.Object("MyADManager"), "MyADManager", "ShowAdReward", {6}});
		for(int i = 0; i < 2; ++i)
			finish.AirPortMovePos.emplace_back(Element("AirTarget " + std::to_string(i), panel,
				{400.f, 500.f - 200.f * static_cast<float>(i)}, false));
		for(int i = 0; i < 2; ++i)
		{
			finish.Ballon.emplace_back(Element("Balloon " + std::to_string(i), panel,
				{-300.f + 600.f * static_cast<float>(i), -700.f}, true));
			finish.MoveYPos.push_back(-500.f + 100.f * static_cast<float>(i));
		}
		for(int i = 0; i < 2; ++i)
			finish.AirPort.emplace_back(Element("Aircraft " + std::to_string(i), panel,
				{-400.f, 500.f - 200.f * static_cast<float>(i)}, true));
		finish.NewSoldier = supportTemplate;
		finish.sprite = SupportIcon;
	}
};

} // namespace

TEST(GameFinishAnim, WithoutARescueTheLossPanelFollowsEightSecondsAfterTheFailPanel)
{
	FinishScene finish;
	finish.Open();
	finish.PlayAndSettle();
	ASSERT_NO_FATAL_FAILURE(finish.LoseWith({&finish.Area(0)}));
	const double shown = finish.scene.world.GetTime().time;

	finish.scene.harness.RunFor(4.f);
	EXPECT_NEAR(finish.scene.Object("TimerBar").Get<engine::Image>().fillAmount, .5f, .01f);
	EXPECT_EQ(finish.scene.Object("FailNoThanksBtn").LocalScale(), (engine::Vec3{1.f, 1.f, 0.f}));
	EXPECT_TRUE(finish.scene.harness.RunUntil([&] { return finish.Shown("YouLose"); }, 60 * 10));
	EXPECT_NEAR(finish.scene.world.GetTime().time - shown, 8., 3. * Frame);
	EXPECT_FALSE(finish.Shown("FailPanel"));
	EXPECT_EQ(finish.scene.Object("TimerBar").Get<engine::Image>().fillAmount, 0.f);
}

// The loss panel's backstop: a countdown cut short (its tween killed, so it
// never completes) still ends the offer, a second after the countdown would
// have.
TEST(GameFinishAnim, ACountdownCutShortStillEndsTheOfferNineSecondsAfterTheFailPanel)
{
	FinishScene finish;
	finish.Open();
	finish.PlayAndSettle();
	ASSERT_NO_FATAL_FAILURE(finish.LoseWith({&finish.Area(0)}));
	const double shown = finish.scene.world.GetTime().time;
	finish.scene.harness.Step();
	ASSERT_EQ(finish.scene.world.GetTweens().Kill(finish.scene.Object("FailPanel")), 1) << "the countdown";

	finish.scene.harness.RunFor(8.5f);
	EXPECT_FALSE(finish.Shown("YouLose")) << "the countdown no longer ends it";
	EXPECT_TRUE(finish.scene.harness.RunUntil([&] { return finish.Shown("YouLose"); }, 60 * 2));
	EXPECT_NEAR(finish.scene.world.GetTime().time - shown, 9., 3. * Frame);
	EXPECT_FALSE(finish.Shown("FailPanel"));
}

TEST(GameFinishAnim, TheIdlePlayersTutorialFingerLeavesWithTheLoss)
{
	FinishScene finish;
	finish.Open();
	finish.PlayAndSettle();
	ASSERT_NE(UIAnimation::Instante->_finger.Get(), nullptr) << "nothing was sent, so the finger still glides";
	ASSERT_NO_FATAL_FAILURE(finish.LoseWith({&finish.Area(0)}));
	EXPECT_EQ(UIAnimation::Instante->_finger.Get(), nullptr) << "not gliding under the finish sequence";
	finish.scene.harness.Step();
	EXPECT_TRUE(finish.scene.Object("Fingers").Children().empty());
}

TEST(GameFinishAnim, TheRescueTurnsTheThreeMarkedRivalsAndDropsThirtyFiveOnEach)
{
	FinishScene finish;
	finish.Open();
	finish.PlayAndSettle();
	ASSERT_NO_FATAL_FAILURE(finish.LoseWith({&finish.Area(0)}));

	// Four owned areas: children 0 to 2 of the level are examined, and all
	// three are an opponent's now, the player's lost area among them.
	EXPECT_THAT(finish.Marked(), ElementsAre("Player", "Opponent 1", "Opponent 2"));
	ASSERT_EQ(finish.Circles().size(), 3u);
	const engine::Camera &camera = finish.scene.Cam();
	for(std::size_t i = 0; i < 3; ++i)
	{
		engine::GameObject &circle = *finish.Circles()[i];
		const engine::Vec2 over = circle.Get<engine::UIRect>().GetCanvas().WorldToCanvas(camera,
			(*finish.Panel().RivalPlayers[i]).Position());
		EXPECT_NEAR(placement::PlaceOf(circle).x, over.x, .01f) << "circle " << i << " is over its area";
		EXPECT_NEAR(placement::PlaceOf(circle).y, over.y, .01f) << "circle " << i;
	}
	EXPECT_TRUE(finish.scene.Ui().SoldierStop);

	const std::vector<engine::Vec2> aircraftAt = {placement::PlaceOf(finish.scene.Object("Aircraft 0")),
		placement::PlaceOf(finish.scene.Object("Aircraft 1"))};
	SpawnSoldier &last = finish.Area(3);
	last.SoldierCount = 10;
	std::vector<engine::GameObject *> rivals;
	for(const auto &rival : finish.Panel().RivalPlayers)
		rivals.push_back(&*rival);

	finish.scene.harness.ClickButton("RescueBtn");
	EXPECT_EQ(finish.scene.harness.Bridge().Calls().back().method, "AttackToRivalPlayers");
	finish.Rescue();

	const SoldierCount &row = SoldierCountData::Get().Row(0);
	for(engine::GameObject *area : rivals)
	{
		SCOPED_TRACE(area->Name());
		const SpawnSoldier &owned = area->Get<SpawnSoldier>();
		EXPECT_EQ(area->Layer(), BattleLayer::Player);
		EXPECT_EQ(area->Tag(), "Player");
		EXPECT_EQ(Carried<Enemy>(*area), nullptr);
		EXPECT_NE(Carried<SelectArea>(*area), nullptr);
		EXPECT_EQ(owned.PlayerIndex, 0);
		EXPECT_EQ(owned.SoldierCount, 0);
		EXPECT_EQ(area->Child(2).Get<engine::Text>().text, "0");
		EXPECT_EQ(owned.MaxSoldierCount, row.MyMaxSoldierCount);
		EXPECT_FLOAT_EQ(owned.SpawnTime, .01f);
		EXPECT_FALSE(owned.IsEnemy);
		EXPECT_EQ(area->Get<engine::SpriteRenderer>().sprite, "player0");
		EXPECT_EQ(area->Get<engine::SpriteRenderer>().color, flowtest::PaletteEntry(0).IconColor);
	}
	EXPECT_FALSE(finish.scene.Ui().IsGameFinish);
	EXPECT_FALSE(finish.Panel().IsAdsShow);
	const float countdownStoppedAt = finish.scene.Object("TimerBar").Get<engine::Image>().fillAmount;
	for(const char *hidden : {"FailNoThanksBtn", "Rivals", "TimerBar", "RescueBtn"})
		EXPECT_FALSE(finish.scene.Object(hidden).ActiveSelf()) << hidden;
	for(const char *kept : {"Balloon 0", "Aircraft 1"})
		EXPECT_TRUE(finish.scene.Object(kept).ActiveSelf()) << kept;

	// Three drops, one area each, 0.1 s apart; each adds 35 to the
	// player's counted soldiers.
	std::vector<double> dropped;
	for(int batch = 0; batch < 3; ++batch)
	{
		SCOPED_TRACE("drop " + std::to_string(batch));
		ASSERT_TRUE(finish.scene.harness.RunUntil([&] { return finish.SupportFor(*rivals[batch]) > 0; }, 30));
		dropped.push_back(finish.scene.world.GetTime().time);
		EXPECT_EQ(finish.SupportFor(*rivals[batch]), 35);
		EXPECT_EQ(finish.scene.Ui().PlayersoldierCount[0], 35 * (batch + 1));
		for(int later = batch + 1; later < 3; ++later)
			EXPECT_EQ(finish.SupportFor(*rivals[later]), 0);
	}
	EXPECT_NEAR(dropped[1] - dropped[0], .1, 1.5 * Frame);
	EXPECT_NEAR(dropped[2] - dropped[1], .1, 1.5 * Frame);
	EXPECT_TRUE(finish.Shown("FailPanel"));
	finish.scene.harness.RunFor(.1f + Frame);
	EXPECT_FALSE(finish.Shown("FailPanel")) << "the panel hides after the last drop";
	EXPECT_TRUE(finish.Panel().RivalPlayers.empty());
	EXPECT_FALSE(finish.scene.Ui().SoldierStop);

	// The support marches in; the aircraft reach their targets.
	finish.scene.harness.RunFor(2.f);
	EXPECT_EQ(finish.scene.Object("TimerBar").Get<engine::Image>().fillAmount, countdownStoppedAt)
		<< "the countdown stopped at the rescue";
	int reinforced = 0;
	for(engine::GameObject *area : rivals)
		reinforced += area->Get<SpawnSoldier>().SoldierCount;
	EXPECT_GT(reinforced, 0);
	for(int i = 0; i < 2; ++i)
	{
		engine::Vec2 at = placement::PlaceOf(finish.scene.Object("Aircraft " + std::to_string(i)));
		engine::Vec2 target = placement::PlaceOf(finish.scene.Object("AirTarget " + std::to_string(i)));
		EXPECT_NEAR(at.x, target.x, .01f);
		EXPECT_NE(at, aircraftAt[static_cast<std::size_t>(i)]);
	}

	// The unmarked opponent's timer was spent before the loss; only the
	// restarted one can send its soldiers now.
	const std::size_t launched = last.Soldiers.size();
	EXPECT_TRUE(finish.scene.harness.RunUntil([&] { return last.Soldiers.size() > launched; }, 60 * 16))
		<< "the opponents attack again";
	EXPECT_FALSE(finish.scene.Ui().IsGameFinish);
}

TEST(GameFinishAnim, ARescueArrivingAfterTheOfferRanOutIsDroppedAndTheLossGoesOn)
{
	FinishScene finish;
	finish.Open();
	finish.PlayAndSettle();
	ASSERT_NO_FATAL_FAILURE(finish.LoseWith({&finish.Area(0)}));
	finish.scene.harness.ClickButton("RescueBtn");
	ASSERT_TRUE(finish.scene.harness.RunUntil([&] { return finish.Shown("YouLose"); }, 60 * 10));

	engine::LogCapture log;
	finish.scene.harness.PostNative("MyADManager", "AttackToRivalPlayers", "");
	finish.scene.harness.RunFor(1.f);
	EXPECT_EQ(log.Count("reward \"AttackToRivalPlayers\" dropped: what asked for it no longer waits"), 1);
	for(const auto &rival : finish.Panel().RivalPlayers)
		EXPECT_EQ((*rival).Layer(), BattleLayer::Opponent) << (*rival).Name() << " stays the opponent's";
	EXPECT_TRUE(finish.scene.Ui().IsGameFinish);
	EXPECT_TRUE(finish.Shown("YouLose"));

	// The loss panel still leads back to the menu, paying the loss.
	const std::uint64_t loads = finish.scene.Loads();
	finish.scene.Ui().MainMenuAcive();
	EXPECT_GT(finish.scene.Loads(), loads);
}

TEST(GameFinishAnim, TheDropIsTheTuningTablesSupportSoldiers)
{
	for(int drop : {12, 0})
	{
		SCOPED_TRACE(drop);
		FinishScene finish;
		finish.Open();
		SoldierCountData::Get().SupportSoldiers = drop;
		finish.PlayAndSettle();
		ASSERT_NO_FATAL_FAILURE(finish.LoseWith({&finish.Area(0)}));
		std::vector<engine::GameObject *> rivals;
		for(const auto &rival : finish.Panel().RivalPlayers)
			rivals.push_back(&*rival);
		ASSERT_EQ(rivals.size(), 3u);
		finish.scene.harness.ClickButton("RescueBtn");
		finish.Rescue();
		ASSERT_TRUE(finish.scene.harness.RunUntil([&] { return !finish.Shown("FailPanel"); }, 60 * 5));
		for(engine::GameObject *area : rivals)
			EXPECT_EQ(finish.SupportFor(*area), drop) << area->Name();
		EXPECT_EQ(finish.scene.Ui().PlayersoldierCount[0], 3 * drop);
		EXPECT_EQ(rivals[0]->Layer(), BattleLayer::Player) << "the marked areas turn even with no drop";
	}
}

TEST(GameFinishAnim, MarksOnlyOpponentAreasAmongOneChildFewerThanTheOwnedAreas)
{
	FinishScene finish;
	finish.Open();
	// A playable view as GameFail hands it over: the child layers in order.
	const int layers[] = {BattleLayer::Opponent, BattleLayer::Player, BattleLayer::Neutral, BattleLayer::Opponent,
		BattleLayer::Opponent};
	engine::GameObject &view = finish.scene.world.CreateObject("Crafted View");
	for(int k = 0; k < 5; ++k)
	{
		engine::GameObject &child = finish.scene.world.CreateObject("Child " + std::to_string(k), &view);
		child.SetLayer(layers[k]);
		child.SetLocalPosition({static_cast<float>(k), 0.f, 0.f});
	}
	finish.scene.Object("FailPanel").SetActive(true);

	finish.Panel().MarkRivalPlayers(5, {&view});
	EXPECT_THAT(finish.Marked(), ElementsAre("Child 0", "Child 3")) << "children 0 to 3 examined, layer 6 marked";
	EXPECT_EQ(finish.Circles().size(), 2u);
	EXPECT_TRUE(finish.scene.Ui().SoldierStop);
	EXPECT_TRUE(finish.Panel().IsFirstEnd);

	finish.scene.harness.Step();
	finish.Panel().MarkRivalPlayers(1, {&view});
	EXPECT_TRUE(finish.Marked().empty()) << "one owned area examines no child";
	for(const engine::GameObject *circle : finish.Circles())
		EXPECT_FALSE(circle->ActiveSelf()) << "the first marking's circles are hidden";

	// The tuning table's cap keeps the first in the view's order.
	for(const auto &[cap, marked] : {std::pair{1, 1u}, std::pair{2, 2u}, std::pair{3, 2u}})
	{
		SCOPED_TRACE(cap);
		finish.scene.harness.Step();
		SoldierCountData::Get().RescueAreas = cap;
		finish.Panel().MarkRivalPlayers(5, {&view});
		ASSERT_EQ(finish.Marked().size(), marked);
		EXPECT_EQ(finish.Marked()[0], "Child 0");
	}
}

TEST(GameFinishAnim, ASecondLossAfterARescueShowsThePanelAgainAndWaits)
{
	FinishScene finish;
	finish.Open();
	finish.PlayAndSettle();
	ASSERT_NO_FATAL_FAILURE(finish.LoseWith({&finish.Area(0)}));
	// The panel's first start records the aircraft.
	finish.scene.harness.Step();
	const std::vector<engine::Vec3> recorded = finish.Panel().AirPortFirstPos;
	ASSERT_EQ(recorded.size(), 2u);
	std::vector<SpawnSoldier *> rescued;
	for(const auto &rival : finish.Panel().RivalPlayers)
		rescued.push_back(&(*rival).Get<SpawnSoldier>());
	finish.Rescue();
	finish.scene.harness.RunFor(3.f);
	ASSERT_FALSE(finish.Shown("FailPanel"));
	const std::vector<engine::GameObject *> oldCircles = finish.Circles();

	ASSERT_NO_FATAL_FAILURE(finish.LoseWith(rescued));
	// The same three children are an opponent's again.
	EXPECT_THAT(finish.Marked(), ElementsAre("Player", "Opponent 1", "Opponent 2"));
	std::vector<engine::GameObject *> circles = finish.Circles();
	ASSERT_EQ(circles.size(), 6u);
	for(std::size_t i = 0; i < circles.size(); ++i)
		EXPECT_EQ(circles[i]->ActiveSelf(), i >= oldCircles.size()) << "circle " << i;
	for(int i = 0; i < 2; ++i)
	{
		engine::Vec2 at = placement::PlaceOf(finish.scene.Object("Aircraft " + std::to_string(i)));
		EXPECT_NEAR(at.x, recorded[static_cast<std::size_t>(i)].x, .01f) << "aircraft " << i << " is back";
		EXPECT_NEAR(at.y, recorded[static_cast<std::size_t>(i)].y, .01f) << "aircraft " << i;
	}
	for(const char *shown : {"FailNoThanksBtn", "Rivals", "TimerBar", "RescueBtn"})
		EXPECT_TRUE(finish.scene.Object(shown).ActiveSelf()) << shown;
	EXPECT_GT(finish.scene.Object("TimerBar").Get<engine::Image>().fillAmount, .95f);

	// After a rescue the offer does not run out: the panel waits for the
	// player.
	finish.scene.harness.RunFor(10.f);
	EXPECT_EQ(finish.scene.Object("TimerBar").Get<engine::Image>().fillAmount, 0.f);
	EXPECT_TRUE(finish.Shown("FailPanel"));
	EXPECT_FALSE(finish.Shown("YouLose"));
	finish.scene.harness.ClickButton("FailNoThanksBtn");
	EXPECT_TRUE(finish.Shown("YouLose")) << "declining still leads to the loss panel";
}
