// What the match shows and sounds beyond its rules: a capture's burst in the
// new side's colour and its sound, an own area's alarm under attack with its
// rate limits, a rival's banner, the decision's jingles, the win panel's
// stars and coins, and the sound and vibration switches over all of it.
#include "game/feel/MatchFeel.h"

#include "tests/game/fixtures/BattleScene.h"

#include <gtest/gtest.h>

#include <string>

using fixture::BattleScene;
using fixture::Vec2;

namespace {

// The six clips MatchFeel asks for, as the fixture names them.
const std::string Capture = "sfx/CaptureSound";
const std::string Lost = "sfx/AreaLostSound";
const std::string Alarm = "sfx/AlarmSound";
const std::string Out = "sfx/EliminatedSound";
const std::string Win = "sfx/WinJingle";
const std::string Lose = "sfx/LoseJingle";

// Player A, rivals O (Red, side 1) and Q (Blue, side 2) that never attack
// on their own, a player area B outside the starting list to send from,
// the feel controller with a banner and a win panel of three stars.
struct FeelField {
	// The callback runs between the load and the first Settle(), so the settings it stores are in
	// place before the frames that follow. Garrisons are emptied only after StartMatch(), and the
	// last Settle() runs with them at zero.
	explicit FeelField(const std::function<void(FeelField &)> &before = {})
	{
		scene.Load([&] {
			player = &scene.Player("A", {-4.f, -6.f}, 0);
			red = &scene.Opponent("O", {0.f, 6.f}, "Red", 1, 0, false);
			blue = &scene.Opponent("Q", {4.f, 0.f}, "Blue", 2, 0, false);
			spare = &scene.Player("B", {4.f, -6.f}, 0, false);
			Sources();
			Feel();
		});
		if(before)
			before(*this);
		scene.Settle();
		scene.StartMatch();
		// No production and empty garrisons: one soldier takes any area.
		for(SpawnSoldier *area : {player, red, blue, spare})
		{
			area->ResetValue();
			BattleScene::SetGarrison(*area, 0);
		}
		scene.Settle();
	}

	void Sources()
	{
		SoundManager &sound = *scene.sound;
		engine::GameObject &owner = sound.Owner();
		auto add = [&](const char *name) {
			auto &source = scene.world.CreateObject(name, &owner).AddComponent<engine::AudioSource>();
			// Plays() is asked for by this string, so it has to match the constants above: "sfx/"
			// + "WinJingle" gives Win. A name changed in one place only would break the counts.
			source.SetClip(std::string("sfx/") + name);
			return engine::Ref<engine::AudioSource>(source);
		};
		sound.CaptureSound = add("CaptureSound");
		sound.AreaLostSound = add("AreaLostSound");
		sound.AlarmSound = add("AlarmSound");
		sound.EliminatedSound = add("EliminatedSound");
		sound.WinJingle = add("WinJingle");
		sound.LoseJingle = add("LoseJingle");
	}

	void Feel()
	{
		engine::GameObject &canvas = *scene.world.Find("Canvas");
		engine::GameObject &banner = scene.world.CreateObject("Banner", &canvas);
		banner.AddComponent<engine::UIRect>();
		engine::GameObject &bannerLabel = scene.world.CreateObject("Label", &banner);
		bannerLabel.AddComponent<engine::UIRect>();
		engine::Text &bannerText = bannerLabel.AddComponent<engine::Text>();

		engine::GameObject &panel = scene.world.CreateObject("YouWon", &canvas);
		panel.AddComponent<engine::UIRect>();
		// Hidden from the start, so that OpenWinPanel() takes it from inactive to active, the
		// change on which the jingle, stars and coin count are tested.
		panel.SetActive(false);
		(*scene.ui).YouWon = &panel;
		engine::GameObject &title = scene.world.CreateObject("Title", &panel);
		title.AddComponent<engine::UIRect>();
		title.AddComponent<engine::Text>().text = "VICTORY!";
		engine::GameObject &coins = scene.world.CreateObject("Coins", &panel);
		coins.AddComponent<engine::UIRect>();
		engine::Text &coinText = coins.AddComponent<engine::Text>();

		feel = &scene.world.CreateObject("MatchFeel").AddComponent<MatchFeel>();
		(*feel).Banner = &banner;
		(*feel).BannerText = &bannerText;
		(*feel).WinTitle = &title;
		(*feel).WinCoins = &coinText;
		for(int i = 0; i < 3; ++i)
		{
			engine::GameObject &star = scene.world.CreateObject("Star" + std::to_string(i), &panel);
			star.AddComponent<engine::UIRect>();
			(*feel).WinStars.emplace_back(star.AddComponent<engine::Image>());
		}
	}

	/// n soldiers of from's side land in to's circle now and are resolved
	/// together, ArrivalTime later.
	void Deliver(SpawnSoldier &from, SpawnSoldier &to, int n = 1)
	{
		// Every soldier is placed at the target's child 6, not at the sender's area, so there is
		// no march across the field to wait for.
		for(int i = 0; i < n; ++i)
			scene.Soldier(from, to.Owner(), BattleScene::Child(to, 6).Position().XY());
		scene.harness.RunFor(scene.ArrivalTime());
	}

	/// The effect sprites shown now, with their colours.
	std::vector<const engine::SpriteRenderer *> Effects()
	{
		// The effects are children of MatchFeel's own object, so a finished one must be inactive
		// or gone to drop out of this list. The pointers are borrowed; tests call again after time
		// has run instead of keeping them.
		std::vector<const engine::SpriteRenderer *> shown;
		for(const auto &child : (*feel).Owner().Children())
			if(child->ActiveInHierarchy())
				shown.push_back(&child->Get<engine::SpriteRenderer>());
		return shown;
	}

	/// Opens the win panel as the flow does once the camera is back.
	void OpenWinPanel(int coins)
	{
		(*scene.ui).IsGameFinish = true;
		(*scene.ui).LevelEarnCoinAmount = coins;
		(*(*feel).WinCoins).text = "+" + std::to_string(coins);
		(*(*scene.ui).YouWon).SetActive(true);
		// The amount and the paid text are set before the panel is activated, because the count-up
		// has to end on that text. This Settle() runs the frames in which MatchFeel notices the
		// opening.
		scene.Settle();
	}

	BattleScene scene;
	engine::Ref<MatchFeel> feel;
	SpawnSoldier *player = nullptr;
	SpawnSoldier *red = nullptr;
	SpawnSoldier *blue = nullptr;
	SpawnSoldier *spare = nullptr;
};

bool SameRgb(engine::Color a, engine::Color b)
{
	// Alpha is left out because a burst is already fading when it is compared with the side's
	// colour.
	return a.r == b.r && a.g == b.g && a.b == b.b;
}

} // namespace

TEST(CaptureFeel, EachChangeOfHandsBurstsInTheNewSidesColourAndSoundsOnlyWhenThePlayerIsInIt)
{
	// The areas are pointers to members because each case builds its own FeelField: the table
	// exists before any field does, and field.*c.from picks the area from the current one.
	struct Case {
		const char *what;
		SpawnSoldier *FeelField::*from;
		SpawnSoldier *FeelField::*to;
		int captures, lost, pulses, areasLost;
	};
	const Case cases[] = {
		// The player's soldier pulses as it lands (the battle's own pulse).
		{"the player takes a rival's area", &FeelField::player, &FeelField::red, 1, 0, 1, 0},
		{"a rival takes the player's area", &FeelField::red, &FeelField::player, 0, 1, 1, 1},
		{"a rival takes another's area", &FeelField::blue, &FeelField::red, 0, 0, 0, 0},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.what);
		FeelField field;
		SpawnSoldier &from = *(field.*c.from);
		SpawnSoldier &to = *(field.*c.to);
		ASSERT_TRUE(field.Effects().empty());
		field.Deliver(from, to);
		ASSERT_EQ(to.PlayerIndex, from.PlayerIndex) << "taken";
		std::vector<const engine::SpriteRenderer *> shown = field.Effects();
		ASSERT_EQ(shown.size(), 1u);
		EXPECT_EQ(shown[0]->sprite, (*field.feel).BurstSprite);
		// IconColor is read after the capture, when the area's map already carries the taker's
		// colour, so a burst in the old side's colour fails.
		EXPECT_TRUE(SameRgb(shown[0]->color, (*to.Map).IconColor)) << "the new side's colour";
		EXPECT_LT(shown[0]->color.a, 1.f) << "fading";
		EXPECT_EQ((shown[0]->Owner().Position() - to.Owner().Position()).Length(), 0.f);
		EXPECT_EQ(field.scene.Plays(Capture), c.captures);
		EXPECT_EQ(field.scene.Plays(Lost), c.lost);
		// Row two's one pulse belongs to the lost area, since no soldier of the player lands
		// there; row three expects none, as the player has no part in it.
		EXPECT_EQ(field.scene.Pulses(), c.pulses);
		EXPECT_EQ((*field.feel).AreasLost, c.areasLost);
		field.scene.harness.RunFor(.5f);
		EXPECT_TRUE(field.Effects().empty()) << "a burst lasts under half a second";
	}
}

TEST(CaptureFeel, ANeutralAreaTakenByThePlayerBurstsAndSounds)
{
	EmptyArea *village = nullptr;
	BattleScene scene;
	scene.Load([&] {
		scene.Player("A", {-4.f, -6.f}, 10);
		village = &scene.Neutral("N", {0.f, 4.f});
		scene.Opponent("O", {4.f, 6.f}, "Red", 1, 5, false);
		// Banner, title, coins and stars stay unset, so a capture has to work on a MatchFeel
		// without them.
		engine::GameObject &feelObject = scene.world.CreateObject("MatchFeel");
		feelObject.AddComponent<MatchFeel>();
		auto &source = scene.world.CreateObject("CaptureSound", &(*scene.sound).Owner()).AddComponent<engine::AudioSource>();
		source.SetClip(Capture);
		(*scene.sound).CaptureSound = &source;
	});
	scene.Settle();
	scene.StartMatch();
	// The object is held, not the EmptyArea: being taken shows as a SpawnSoldier on this same
	// object, and the neutral component need not outlast the change.
	engine::GameObject &area = village->Owner();
	village->FirstSoldierCount = 0;
	village->FirstAttack = true;
	SpawnSoldier &sender = *(*scene.ui).SoldierAreas.front();
	scene.Soldier(sender, area, BattleScene::Child(*village, 6).Position().XY());
	scene.harness.RunFor(scene.ArrivalTime());
	ASSERT_NE(area.TryGet<SpawnSoldier>(), nullptr) << "taken";
	EXPECT_EQ(scene.Plays(Capture), 1);
	int shown = 0;
	for(const auto &child : MatchFeel::Instante.Get()->Owner().Children())
		shown += child->ActiveInHierarchy();
	EXPECT_EQ(shown, 1);
}

TEST(AttackFeel, ASiegeRaisesOneHaloPerAreaAGapAndOneAlarmPerFourSeconds)
{
	FeelField field;
	SpawnSoldier &home = *field.player;
	BattleScene::SetGarrison(home, 40);
	// Eight hits, half a second apart: halos at 0, 1.5, 3 s; one alarm.
	for(int hit = 0; hit < 8; ++hit)
	{
		// Hits start at 0, .5 and so on to 3.5 s and land one ArrivalTime later, so the first and
		// last are 3.5 s apart, inside the four-second alarm gap.
		field.scene.Soldier(*field.red, home.Owner(), BattleScene::Child(home, 6).Position().XY());
		field.scene.harness.RunFor(.5f);
	}
	field.scene.harness.RunFor(field.scene.ArrivalTime());
	ASSERT_EQ(home.SoldierCount, 32) << "every hit landed";
	EXPECT_EQ(field.scene.Plays(Alarm), 1);
	field.scene.harness.RunFor(1.f);
	// Between the first landing and this one lie 4 s of the loop, 1 s of waiting and one more
	// ArrivalTime, which is past the gap.
	field.Deliver(*field.red, home);
	EXPECT_EQ(field.scene.Plays(Alarm), 2) << "a new alarm once the gap is over";

	// A hit on a rival's area or a reinforcement of the player's is no alarm.
	field.Deliver(*field.player, *field.blue);
	// Blue has just fallen, but red still holds an area, so the match is undecided and an alarm
	// could still sound; its absence comes from the kind of hit.
	field.Deliver(*field.spare, home);
	EXPECT_EQ(field.scene.Plays(Alarm), 2);
}

TEST(AttackFeel, HalosShowOnEachAreaUnderAttackAndEndOnTheirOwn)
{
	FeelField field;
	// Ten defenders each, so that one soldier only weakens the area; with an empty garrison it
	// would be captured and show a burst instead of a halo.
	BattleScene::SetGarrison(*field.player, 10);
	BattleScene::SetGarrison(*field.spare, 10);
	field.scene.Soldier(*field.red, field.player->Owner(), BattleScene::Child(*field.player, 6).Position().XY());
	field.scene.Soldier(*field.red, field.spare->Owner(), BattleScene::Child(*field.spare, 6).Position().XY());
	field.scene.harness.RunFor(field.scene.ArrivalTime());
	std::vector<const engine::SpriteRenderer *> shown = field.Effects();
	ASSERT_EQ(shown.size(), 2u) << "one halo on each area";
	for(const engine::SpriteRenderer *halo : shown)
		EXPECT_EQ(halo->sprite, (*field.feel).HaloSprite);
	EXPECT_EQ(field.scene.Plays(Alarm), 1) << "one alarm for both";
	field.scene.harness.RunFor(.6f);
	EXPECT_TRUE(field.Effects().empty());
}

TEST(RivalFeel, ARivalOutWhileAnotherFightsGetsTheBannerInItsColourTheLastDoesNot)
{
	FeelField field;
	engine::GameObject &banner = *(*field.feel).Banner;
	ASSERT_FALSE(banner.ActiveSelf());

	field.Deliver(*field.player, *field.red);
	EXPECT_TRUE(banner.ActiveSelf());
	const engine::Text &label = *(*field.feel).BannerText;
	EXPECT_EQ(label.text, MatchFeel::RivalOutText);
	EXPECT_TRUE(SameRgb(label.color, (*field.scene.ui).PlayerColor.at(1)));
	EXPECT_EQ(field.scene.Plays(Out), 1);
	field.scene.harness.RunFor(MatchFeel::BannerSeconds);
	EXPECT_FALSE(banner.ActiveSelf()) << "the banner goes by itself";

	// The last rival's fall is the win: no banner, no drum.
	field.Deliver(*field.player, *field.blue);
	EXPECT_FALSE(banner.ActiveSelf());
	EXPECT_EQ(field.scene.Plays(Out), 1);
}

TEST(Stars, AWinEarnsStarsByTheOwnAreasItLost)
{
	// The rows give the thresholds: no area lost earns three stars, one or two earn two, three or
	// more earn one. The last row has no losses but a declared loss, which by itself brings three
	// stars down to one.
	struct Case {
		int lost;
		bool lossDeclared;
		int stars;
	};
	for(const Case c : {Case{0, false, 3}, Case{1, false, 2}, Case{2, false, 2}, Case{3, false, 1}, Case{9, false, 1},
			Case{0, true, 1}})
		EXPECT_EQ(MatchFeel::StarsFor(c.lost, c.lossDeclared), c.stars) << c.lost << " lost, rescued " << c.lossDeclared;
}

TEST(WinPanelFeel, TheWinPanelPlaysItsJinglePopsTheEarnedStarsDimsTheRestAndCountsToThePaidText)
{
	FeelField field;
	// One own area lost on the way: two stars.
	field.Deliver(*field.red, *field.spare);
	field.OpenWinPanel(360);
	EXPECT_EQ(field.scene.Plays(Win), 1);
	EXPECT_EQ((*field.feel).StarsShown(), 2);
	const engine::Text &coins = *(*field.feel).WinCoins;
	EXPECT_EQ(coins.text, "+0") << "the count starts from nothing";

	// Long enough for the pops and the count to end, so the checks below see resting values:
	// scales back at 1 and exactly the paid text.
	field.scene.harness.RunFor(1.5f);
	for(int i = 0; i < 3; ++i)
	{
		const engine::Image &star = *(*field.feel).WinStars[static_cast<std::size_t>(i)];
		SCOPED_TRACE(i);
		EXPECT_NEAR(star.Owner().LocalScale().x, 1.f, 1e-4f) << "at rest after its pop";
		if(i < 2)
			EXPECT_EQ(star.color, engine::Color{});
		else
			EXPECT_EQ(star.color, (*field.feel).StarOffColor);
	}
	EXPECT_EQ(coins.text, "+360");
	EXPECT_NEAR(coins.Owner().LocalScale().x, 1.f, 1e-4f);
	EXPECT_NEAR((*(*field.feel).WinTitle).LocalScale().x, 1.f, 1e-4f);
	EXPECT_EQ(field.scene.Plays(Win), 1) << "once per opening";
}

TEST(WinPanelFeel, ALossPlaysItsJingleOnceAndARescuedWinEarnsOneStar)
{
	FeelField field;
	(*field.scene.ui).fail = true;
	// The fail flag stays set over this whole Settle(3), so a jingle played by the flag's state
	// and not by its change would count more than one.
	field.scene.Settle(3);
	EXPECT_EQ(field.scene.Plays(Lose), 1);
	(*field.scene.ui).fail = false;
	field.OpenWinPanel(200);
	// No area was lost here, which alone would give three stars; the single star comes from the
	// fail flag seen earlier, though it is clear by now.
	EXPECT_EQ((*field.feel).StarsShown(), 1);
}

TEST(Switches, TheEffectsSwitchMutesEveryNewSoundAndTheVibrationSwitchStopsTheLostAreasPulse)
{
	// A stored 1 means switched off for both keys; they are written before the first frames so
	// that the sources start muted.
	FeelField field([](FeelField &f) {
		f.scene.harness.Store().SetInt("Sound", 1);
		f.scene.harness.Store().SetInt("Vibrate", 1);
	});
	SoundManager &sound = *field.scene.sound;
	for(const engine::Ref<engine::AudioSource> *source : {&sound.CaptureSound, &sound.AreaLostSound, &sound.AlarmSound,
			&sound.EliminatedSound, &sound.WinJingle, &sound.LoseJingle})
		EXPECT_TRUE((**source).Mute()) << (**source).Clip();
	field.Deliver(*field.red, *field.player);
	ASSERT_EQ(field.player->PlayerIndex, 1);
	// The same capture gives one pulse with default settings, as the capture test's second row
	// expects, so 0 here is the switch's doing.
	EXPECT_EQ(field.scene.harness.Vibration().Delivered(), 0);

	// From the muted state this call brings the sound back, despite its name.
	sound.SoundOff();
	for(const engine::Ref<engine::AudioSource> *source : {&sound.CaptureSound, &sound.WinJingle})
		EXPECT_FALSE((**source).Mute()) << "the switch brings them back";
}

TEST(Switches, AfterTheDecisionTheMatchSoundsAreSilentButTheJinglesPlay)
{
	FeelField field;
	(*field.scene.ui).IsGameFinish = true;
	// IsGameFinish is set before the soldier lands, so the capture's sound already meets a decided
	// match.
	field.Deliver(*field.player, *field.red);
	EXPECT_EQ(field.scene.Plays(Capture), 0);
	field.OpenWinPanel(200);
	EXPECT_EQ(field.scene.Plays(Win), 1);
}
