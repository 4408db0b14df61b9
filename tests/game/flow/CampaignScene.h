/*
 * Puts the complete game on a headless harness so that a test can play it through clicks and
 * drags, from the menu to the next level. The constructor makes the templates, which live outside
 * the scene; Load() hands Build() to the world, and Build() creates the controllers first and then
 * fills their fields with the canvas objects and maps. A test calls Open() before the match steps,
 * since these work on the loaded scene. PlayToMatch(), WinByDrag() and the continue click follow
 * in that order, as WinAndContinue() chains them.
 */
#pragma once
// The game scene built in code, the way the editor authors it, on a small
// campaign: the camera, the data controllers, the world map, the match flow,
// the sound and effect controllers, the drag controller, the canvas with
// every panel and button bound to the flow's methods, the offline earnings
// panel, and the maps. Each map root holds, per level, a playable view (its
// LevelManager and areas, inactive) and a passive view (one marker per
// area, active). Levels are played for real: a player area, opponents that
// never attack (two sides discover nothing), neutral areas if asked for.
//
// The scene is loaded through LoadScene, so ReloadScene builds it afresh
// exactly as the game does after every result; everything a test reaches
// is looked up again after a load. Templates (soldier, bar, finger) are
// made once, as prefabs are.
//
// Level l of every map sits at x = LevelX(l): its player area at
// (LevelX(l), -2.5), its opponents in a row at y 2.5 and its neutral areas
// in a row at y 0, 1.5 to the left of the centre and then 3 apart.

#include "game/audio/SoundManager.h"
#include "game/battle/BattleLayers.h"
#include "game/battle/CircleCollider.h"
#include "game/battle/EmptyArea.h"
#include "game/battle/SoldierAttack.h"
#include "game/battle/SpawnSoldier.h"
#include "game/campaign/GameManager.h"
#include "game/control/Enemy.h"
#include "game/control/FindTargetEnemy.h"
#include "game/control/LevelManager.h"
#include "game/control/MyArea.h"
#include "game/control/SelectArea.h"
#include "game/control/Shake.h"
#include "game/control/UIAnimation.h"
#include "game/data/GameData.h"
#include "game/data/Palette.h"
#include "game/data/SoldierCount.h"
#include "game/flow/OfflineEarning.h"
#include "game/flow/UIManager.h"

#include "engine/backends/headless/Harness.h"
#include "tests/game/fixtures/AreaLayout.h"
#include "tests/game/fixtures/SoundSetup.h"
#include "engine/core/World.h"
#include "engine/physics/CircleShape.h"
#include "engine/platform/services/AudioSource.h"
#include "engine/render/Button.h"
#include "engine/render/Camera.h"
#include "engine/render/Canvas.h"
#include "engine/render/Image.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Text.h"
#include "engine/render/UIRect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace flowtest {

using engine::Vec2;
using engine::Vec3;

struct LevelPlan {
	int opponents = 1;
	int neutrals = 0;
};

/// One map per entry, one level per entry of the map.
using Campaign = std::vector<std::vector<LevelPlan>>;

inline Campaign Maps(std::initializer_list<int> levelsPerMap)
{
	Campaign campaign;
	// The cast picks the vector's count constructor, so a 3 becomes three default plans: Maps({3,
	// 4}) gives map 0 three levels and map 1 four.
	for(int levels : levelsPerMap)
		campaign.emplace_back(static_cast<std::size_t>(levels));
	return campaign;
}

/// Palette entry i has distinct colours in every role.
inline MapColors PaletteEntry(int i)
{
	// Red tells the entry, green and blue tell the role: entry 3 starts with {.3, .1, .2, 1} and
	// its next role is {.3, .3, .4, 1}. With PaletteSize 10, red runs from 0 to .9 and no two
	// colours are equal.
	float f = static_cast<float>(i) / 10.f;
	return {{f, .1f, .2f, 1.f}, {f, .3f, .4f, 1.f}, {f, .5f, .6f, 1.f}, {f, .7f, .8f, 1.f}};
}

class CampaignScene {
public:
	static constexpr float OverviewSize = 20.f;
	static constexpr float CloseSize = 4.f;
	static constexpr float AreaRadius = fixture::AreaCircleRadius;
	static constexpr float ContactRadius = fixture::ContactCircleRadius;
	static constexpr int PaletteSize = 10;
	/// Opponents start with 0 + trunc(start units / 4) soldiers: 2 on a
	/// fresh profile, so ten player soldiers take an area.
	static constexpr int OpponentBase = 0;

	// Levels stand 6 apart: 0 is at -9, 1 at -3, 2 at 3 and 3 at 9.
	static float LevelX(int level) { return -9.f + 6.f * static_cast<float>(level); }

	explicit CampaignScene(Campaign plan = Maps({3, 4})) : campaign(std::move(plan))
	{
		// The layers belong to the harness's physics and not to the scene, so setting them once
		// here serves each later load.
		SetBattleLayers(harness.GetPhysics());
		engine::GameObject &soldier = world.CreateTemplate("Soldier");
		soldier.SetTag("Soldier");
		soldier.SetLayer(BattleLayer::Soldier);
		soldier.AddComponent<engine::SpriteRenderer>();
		auto &shape = soldier.AddComponent<engine::CircleShape>();
		shape.radius = .15f;
		shape.SetEnabled(false);
		soldier.AddComponent<SoldierAttack>();
		soldierTemplate = &soldier;

		engine::GameObject &bar = world.CreateTemplate("Bar");
		bar.AddComponent<engine::UIRect>();
		bar.AddComponent<engine::Image>().raycastTarget = false;
		barTemplate = &bar;

		engine::GameObject &finger = world.CreateTemplate("Finger");
		finger.AddComponent<engine::UIRect>();
		finger.AddComponent<engine::Image>().raycastTarget = false;
		fingerTemplate = &finger;
	}

	/// Builds the scene; runs no frame.
	void Load()
	{
		// The builder captures this and runs again on each reload, so a CampaignScene must stay
		// where it was made for as long as its world may load.
		world.LoadScene([this](engine::World &) { Build(); });
	}

	/// Loads and runs the first frame, in which every start runs (the
	/// current level's too, once the world map has made it playable).
	void Open()
	{
		Load();
		harness.Step();
	}

	// The controllers of the scene now loaded.
	UIManager &Ui() { return UIManager::Get(); }
	GameManager &Map() { return GameManager::Get(); }
	OfflineEarning &Offline() { return OfflineEarning::Get(); }
	engine::Camera &Cam() { return *engine::Camera::Main(world); }
	// Follows the map's present indices, so after a won match and its reload the same call gives
	// the next level; a reference taken before the reload must not be used after it.
	LevelManager &Level() { return Map().CurrentLevel(); }

	engine::GameObject &Object(const std::string &name)
	{
		// A misspelt name stops here with that name in the message instead of as a null
		// dereference further on.
		engine::GameObject *found = world.Find(name);
		engine::Require(found != nullptr, "the scene has no \"" + name + "\"");
		return *found;
	}
	// Parents count too: NoThanks_Btn is shown only when it and the YouWon panel are both active.
	bool Shown(const std::string &name) { return Object(name).ActiveInHierarchy(); }
	std::string Label(const std::string &name) { return Object(name).Get<engine::Text>().text; }

	/// The current level's areas by side, and its neutral areas.
	SpawnSoldier &Area(int side) { return (*Level().Players.at(static_cast<std::size_t>(side))).Get<SpawnSoldier>(); }
	engine::GameObject &Neutral(int index)
	{
		// Names such as Neutral 0 can occur in several levels, so the whole path is spelt out.
		// LevelIndex is the map and MapIndex the level in it: 0 and 1 lead to "Maps/Map 0/Level
		// 0-1/Neutral 0".
		return Object("Maps/Map " + std::to_string(Map().LevelIndex) + "/" + LevelName(Map().LevelIndex, Map().MapIndex)
			+ "/Neutral " + std::to_string(index));
	}

	// The unusual fallback makes a key that was never stored stand out from a stored 0 or -1.
	int Stored(const std::string &key, int fallback = -1000) { return store.GetInt(key, fallback); }
	std::uint64_t Loads() const { return world.LoadCount(); }

	/// Play, the start-up sequence and the zoom: the match is running.
	void PlayToMatch()
	{
		harness.ClickButton("PlayBtn");
		// A fatal assertion returns from this helper alone; the calling test goes on unless it
		// checks HasFatalFailure().
		ASSERT_TRUE(harness.RunUntil([&] { return Ui().IsGameStart; }, 120)) << "the match never started";
	}

	/// The player sends the starting area's garrison at opponent side and
	/// waits until the win panel's continue control is up.
	void WinByDrag(int side = 1)
	{
		// One drag aims at one area, so a level planned with two opponents is not won by a single
		// call. Opponent sides count from 1, as 0 is the player's own area.
		harness.Drag({engine::Harness::Pos(Area(0).Owner()), engine::Harness::Pos(Area(side).Owner())});
		ASSERT_TRUE(harness.RunUntil([&] { return Shown("NoThanks_Btn"); }, 60 * 30)) << "no win";
	}

	/// From the menu through a won match to the next scene start.
	void WinAndContinue()
	{
		// Taken before the match, so that the comparison after the click proves a reload and the
		// test does not go on in the old scene.
		std::uint64_t loads = Loads();
		PlayToMatch();
		WinByDrag();
		harness.ClickButton("NoThanks_Btn");
		ASSERT_GT(Loads(), loads) << "continue did not reload";
		// The reload has only built the scene; this frame runs its starts, which leaves it as
		// Open() would.
		harness.Step();
	}

	// Build and lookup share this spelling, so Neutral() finds what BuildMap() made: map 1, level
	// 2 is "Level 1-2".
	static std::string LevelName(int map, int level)
	{
		return "Level " + std::to_string(map) + "-" + std::to_string(level);
	}
	static std::string PassiveName(int map, int level)
	{
		return "Passive " + std::to_string(map) + "-" + std::to_string(level);
	}

	Campaign campaign;
	// Has to stand above world and store: members are initialised in the order they are declared,
	// and both references are taken from it.
	engine::Harness harness;
	engine::World &world = harness.GetWorld();
	engine::KeyValueStore &store = harness.Store();
	engine::Ref<engine::GameObject> soldierTemplate;
	engine::Ref<engine::GameObject> barTemplate;
	engine::Ref<engine::GameObject> fingerTemplate;

private:
	void Build()
	{
		engine::GameObject &cameraObject = world.CreateObject("Main Camera");
		cameraObject.SetTag("MainCamera");
		cameraObject.SetLocalPosition({0.f, 0.f, -10.f});
		cameraObject.AddComponent<engine::Camera>().orthographicSize = OverviewSize;

		engine::GameObject &managers = world.CreateObject("Managers");
		managers.AddComponent<GameData>();
		SoldierCountData &table = managers.AddComponent<SoldierCountData>();
		table.soldierCounts.resize(28);
		for(SoldierCount &row : table.soldierCounts)
			row.EnemyStartSoldierCount = OpponentBase;
		ColorManager &colors = managers.AddComponent<ColorManager>();
		for(int i = 0; i < PaletteSize; ++i)
			colors.mapColors.push_back(PaletteEntry(i));
		colors.PlayerIconSprite = {"player0", "player1", "player2"};
		colors.SoldierIconSprite = {"soldier0", "soldier1", "soldier2"};

		// The world map first: its start cancels every tween and reads the
		// indices the flow's start needs.
		GameManager &map = world.CreateObject("GameManager").AddComponent<GameManager>();
		engine::GameObject &flowObject = world.CreateObject("UIManager");
		// The fields are filled after the component is added; this works because Build() runs no
		// frame, and the starts that read them wait for the first step.
		UIManager &ui = flowObject.AddComponent<UIManager>();
		Sound();
		engine::GameObject &animation = world.CreateObject("UIAnimation");
		UIAnimation &effects = animation.AddComponent<UIAnimation>();
		effects.Finger = fingerTemplate;
		world.CreateObject("MyArea").AddComponent<MyArea>();

		engine::GameObject &canvas = world.CreateObject("Canvas");
		canvas.AddComponent<engine::Canvas>();
		engine::GameObject &fingers = Panel("Fingers", canvas, true);
		effects.FingerParent = &fingers;
		Menu(canvas, flowObject, ui);
		Match(canvas, flowObject, ui);
		Results(canvas, flowObject, ui, map.Owner());
		OfflinePanel(canvas);

		engine::GameObject &maps = world.CreateObject("Maps");
		// A map's place in map.maps is its number, so the order of pushing has to match the m in
		// the object names.
		for(std::size_t m = 0; m < campaign.size(); ++m)
			map.maps.push_back(BuildMap(maps, static_cast<int>(m), map));
	}

	void Sound() { fixture::BuildSoundManager(world); }

	engine::GameObject &Panel(const std::string &name, engine::GameObject &parent, bool shown)
	{
		engine::GameObject &panel = world.CreateObject(name, &parent);
		auto &rect = panel.AddComponent<engine::UIRect>();
		// Anchors at the parent's corners with a zero size delta stretch the panel over the whole
		// parent.
		rect.anchorMin = {0.f, 0.f};
		rect.anchorMax = {1.f, 1.f};
		rect.sizeDelta = {0.f, 0.f};
		panel.SetActive(shown);
		return panel;
	}

	engine::GameObject &Button(const std::string &name, engine::GameObject &parent, Vec2 at, engine::GameObject &target,
		const std::string &component, const std::string &method, std::vector<engine::Value> args = {})
	{
		engine::GameObject &button = world.CreateObject(name, &parent);
		auto &rect = button.AddComponent<engine::UIRect>();
		rect.anchoredPosition = at;
		rect.sizeDelta = {200.f, 100.f};
		button.AddComponent<engine::Image>().sprite = "ui/button";
		// Target, component and method are stored as data and the method is reached by its name,
		// so a misspelt one still compiles; the names must equal the registered ones.
		button.AddComponent<engine::Button>().onClick.push_back({&target, component, method, std::move(args)});
		return button;
	}

	// The default text works as a marker: a label that still reads "scene text" has not been
	// written by the flow.
	engine::Text &Label(const std::string &name, engine::GameObject &parent, const std::string &text = "scene text")
	{
		engine::Text &label = world.CreateObject(name, &parent).AddComponent<engine::Text>();
		label.text = text;
		return label;
	}

	engine::Image &Decoration(const std::string &name, engine::GameObject &parent)
	{
		engine::GameObject &object = world.CreateObject(name, &parent);
		object.AddComponent<engine::UIRect>();
		engine::Image &image = object.AddComponent<engine::Image>();
		// These images lie on buttons and panels; as raycast targets they could catch a click in
		// place of the button beneath.
		image.raycastTarget = false;
		return image;
	}

	void Menu(engine::GameObject &canvas, engine::GameObject &flowObject, UIManager &ui)
	{
		engine::GameObject &menu = Panel("MainMenu", canvas, true);
		ui.MainMenu = &menu;
		ui.PlayBtn = &Button("PlayBtn", menu, {0.f, -170.38f}, flowObject, "UIManager", "StartGame")
			.Get<engine::UIRect>();
		ui.TotalCoinTMP = &Label("TotalCoinTMP", menu);
		ui.LevelIndexTMP = &Label("LevelIndexTMP", menu);

		const char *names[] = {"StartUnits", "PoduceSpeed", "OfflineEarn"};
		const char *methods[] = {"StartUnitsBtn", "PoduceSpeedBtn", "OfflineEarnBtn"};
		std::vector<engine::GameObject *> faces;
		for(int i = 0; i < 3; ++i)
		{
			// The index sets place and argument together: 0 is at x -300, 1 at 0 and 2 at 300, and
			// the click passes the same i. The object is named after its method, so
			// ClickButton("StartUnitsBtn") reaches the first.
			engine::GameObject &button = Button(std::string(methods[i]), menu, {-300.f + 300.f * static_cast<float>(i), -600.f},
				flowObject, "UIManager", methods[i], {i});
			// Neither the orange nor the grey sprite, so a test can see whether the flow has set
			// one.
			button.Get<engine::Image>().sprite = "ui/authored";
			engine::GameObject &ads = Decoration(std::string(names[i]) + "Ads", button).Owner();
			Decoration(std::string(names[i]) + "State", button).color = {.5f, .5f, .5f, 1.f};
			engine::GameObject &gold = Decoration(std::string(names[i]) + "Gold", button).Owner();
			// Two faces per button, ads before gold: button i fills faces[2i] and faces[2i + 1],
			// so button 1 gives 2 and 3. The assignments after the loop depend on this order.
			faces.push_back(&ads);
			faces.push_back(&gold);
			ui.UpdateButtonsImg.emplace_back(button.Get<engine::Image>());
		}
		ui.StartUnitsAds = faces[0];
		ui.StartUnitsGold = faces[1];
		ui.ProduceSpeedsAds = faces[2];
		ui.ProduceSpeedsAdsGold = faces[3];
		ui.OfflineAds = faces[4];
		ui.OfflineGold = faces[5];
		ui.OrangeButtonSprite = "ui/orange";
		ui.GreyButtonSprite = "ui/grey";
		ui.OrangeColor = {1.f, .6f, 0.f, 1.f};
		ui.GrayColor = {.4f, .4f, .4f, 1.f};

		ui.StartUnitsLevelTMP = &Label("StartUnitsLevelTMP", menu);
		ui.StartUnitsCoinTMP = &Label("StartUnitsCoinTMP", menu);
		ui.StartUnitsCountTMP = &Label("StartUnitsCountTMP", menu);
		ui.PoduceSpeedLevelTMP = &Label("PoduceSpeedLevelTMP", menu);
		ui.PoduceSpeedCoinTMP = &Label("PoduceSpeedCoinTMP", menu);
		ui.PoduceSpeedTimeTMP = &Label("PoduceSpeedTimeTMP", menu);
		ui.OfflineLevelTMP = &Label("OfflineLevelTMP", menu);
		ui.OfflineCoinTMP = &Label("OfflineCoinTMP", menu);
		ui.OfflineAmountTMP = &Label("OfflineAmountTMP", menu);

		engine::GameObject &gifts = Panel("GiftBarParent", menu, true);
		ui.GiftBarParent = &gifts;
		engine::Image &background = Decoration("GiftBarBg", gifts);
		background.Owner().Get<engine::UIRect>().sizeDelta = {300.f, 77.f};
		ui.GiftBarBg = &background.Owner().Get<engine::UIRect>();
		engine::GameObject &marks = world.CreateObject("MapCompletedImgParent", &gifts);
		// Four marks, as many as the larger default map has levels. They start hidden and with a
		// sprite other than MapCompletedImg, so a changed mark can be told apart.
		for(int i = 0; i < 4; ++i)
		{
			engine::Image &mark = Decoration("Mark " + std::to_string(i), marks);
			mark.sprite = "ui/level_open";
			mark.Owner().SetActive(false);
		}
		ui.MapCompletedImgParent = &marks;
		ui.MapCompletedImg = "ui/level_won";

		Button("ShopBtn", menu, {400.f, 800.f}, flowObject, "UIManager", "ShopPanelEnable", {true});
		engine::GameObject &shop = Panel("ShopPanel", canvas, false);
		Button("ShopCloseBtn", shop, {0.f, 0.f}, flowObject, "UIManager", "ShopPanelEnable", {false});
		ui.ShopPanel = &shop;
		ui.RestoreBtn = &Button("RestoreBtn", menu, {-400.f, 800.f}, flowObject, "UIManager", "InstertitialAdsShow");
	}

	void Match(engine::GameObject &canvas, engine::GameObject &flowObject, UIManager &ui)
	{
		ui.GoPanel = &Panel("GoPanel", canvas, false);
		engine::GameObject &go = Decoration("GoText", canvas).Owner();
		go.SetLocalScale({.1f, .1f, .1f});
		go.SetActive(false);
		ui.GoText = &go;

		engine::GameObject &hud = Panel("InGamePanel", canvas, false);
		ui.InGamePanel = &hud;
		Button("PauseBtn", hud, {400.f, 850.f}, flowObject, "UIManager", "ExitGame", {true});
		engine::GameObject &bars = world.CreateObject("TotalSoldierBar", &hud);
		bars.AddComponent<engine::UIRect>();
		ui.TotalSoldierBar = &bars;
		ui.BarImg = barTemplate;

		engine::GameObject &exit = Panel("ExitGamePanel", canvas, false);
		ui.ExitGamePanel = &exit;
		Button("ResumeBtn", exit, {-200.f, 0.f}, flowObject, "UIManager", "ExitGame", {false});
		Button("MenuBtn", exit, {200.f, 0.f}, flowObject, "UIManager", "BackToMenuFromGame");

		engine::GameObject &leave = Panel("LeaveGamePanel", canvas, false);
		ui.LeaveGamePanel = &leave;
		Button("LeaveYesBtn", leave, {-200.f, 400.f}, flowObject, "UIManager", "LeaveGame");
		Button("LeaveNoBtn", leave, {200.f, 400.f}, flowObject, "UIManager", "IsLeaveGame", {false});
	}

	void Results(engine::GameObject &canvas, engine::GameObject &flowObject, UIManager &ui, engine::GameObject &mapObject)
	{
		engine::GameObject &won = Panel("YouWon", canvas, false);
		ui.YouWon = &won;
		ui.WinPanelLight = &Decoration("WinPanelLight", won).Owner();
		ui.LevelEarnCoinAmountTMP = &Label("LevelEarnCoinAmountTMP", won);
		ui.LevelBonusAdsCoinAmountTMP = &Label("LevelBonusAdsCoinAmountTMP", won);
		engine::GameObject &next = Button("NoThanks_Btn", won, {0.f, -400.f}, flowObject, "UIManager", "NextLevel");
		// Starts hidden because WinByDrag() takes its appearance as the end of the win sequence;
		// left active, it would count as shown as soon as the panel opens.
		next.SetActive(false);
		ui.NoThanks_Btn = &next;

		engine::GameObject &fail = Panel("FailPanel", canvas, false);
		ui.FailPanel = &fail;
		Button("FailNoThanksBtn", fail, {0.f, -300.f}, flowObject, "UIManager", "levelFailNoThanks", {true});

		engine::GameObject &lose = Panel("YouLose", canvas, false);
		ui.YouLose = &lose;
		// Bound to the GameManager object, not to the flow like the other result buttons, since
		// CamGotoFirstPos is a method of that component; this is why Results() is given mapObject.
		Button("LoseContinueBtn", lose, {0.f, -200.f}, mapObject, "GameManager", "CamGotoFirstPos");

		// A plain panel stands in for the gift box: its decline ends the flow.
		engine::GameObject &gift = Panel("GiftPanel", canvas, false);
		ui.GiftPanel = &gift;
		Button("GiftNoThanksBtn", gift, {0.f, -600.f}, flowObject, "UIManager", "GiftPanelNoThanksBtn");

		engine::GameObject &finished = Panel("GameFinishPanel", canvas, false);
		ui.GameFinishPanel = &finished;
		Button("GameFinishBtn", finished, {0.f, 200.f}, flowObject, "UIManager", "GameFinish");
	}

	void OfflinePanel(engine::GameObject &canvas)
	{
		// Active from the start: the component sits on the panel itself, and on a hidden panel its
		// start would not run in the first frame.
		engine::GameObject &panel = Panel("OfflinePanel", canvas, true);
		OfflineEarning &offline = panel.AddComponent<OfflineEarning>();
		offline.Arrow = &Decoration("Arrow", panel).Owner();
		offline.LightImg = &Decoration("LightImg", panel).Owner();
		engine::GameObject &decline = Button("OfflineNoThanksBtn", panel, {0.f, 600.f}, panel, "OfflineEarning",
			"OfflineNoThanksBtn");
		decline.SetLocalScale({0.f, 0.f, 0.f});
		decline.SetActive(false);
		offline.NoThankBtn = &decline;
		offline.AdsCoinAmount_TMP = &Label("AdsCoinAmount_TMP", panel);
		offline.Time_TMP = &Label("Time_TMP", panel);
		offline.OfflineEarningCoinAmount_TMP = &Label("OfflineEarningCoinAmount_TMP", panel);
		for(int i = 0; i < 5; ++i)
			offline.Segments.emplace_back(&Label("Seg" + std::to_string(i), panel));
	}

	::Map BuildMap(engine::GameObject &maps, int m, GameManager &manager)
	{
		engine::GameObject &root = world.CreateObject("Map " + std::to_string(m), &maps);
		// Hidden until its map is turned on. The passive views below are active themselves, so it
		// is this root that keeps those of other maps out of sight.
		root.SetActive(false);
		manager.Levels.emplace_back(root);
		::Map map;
		const auto &levels = campaign[static_cast<std::size_t>(m)];
		for(std::size_t l = 0; l < levels.size(); ++l)
		{
			int level = static_cast<int>(l);
			float x = LevelX(level);
			engine::GameObject &playable = world.CreateObject(LevelName(m, level), &root);
			// Made inactive before any component is added, so the starts of its areas wait until
			// the world map makes this level playable.
			playable.SetActive(false);
			LevelManager &setUp = playable.AddComponent<LevelManager>();
			engine::GameObject &passive = world.CreateObject(PassiveName(m, level), &root);

			engine::GameObject &player = Area(playable, "Player", {x, -2.5f}, "Player", BattleLayer::Player);
			Owned(player, 0, 10, false);
			player.AddComponent<SelectArea>();
			// The position in Players is the side: the player goes in first as 0, opponent o as o
			// + 1. Area(side) reads by that index, so the order must hold.
			setUp.Players.emplace_back(player);
			Marker(passive, "Player");
			for(int o = 0; o < levels[l].opponents; ++o)
			{
				std::string name = "Opponent " + std::to_string(o + 1);
				// Opponents stand 3 apart from x - 1.5: level 0 has them at -10.5 and -7.5. A
				// third would be at -4.5, exactly where level 1 has its first, so two is the most
				// that keeps levels apart.
				engine::GameObject &opponent = Area(playable, name, {x - 1.5f + 3.f * static_cast<float>(o), 2.5f},
					"Side" + std::to_string(o + 1), BattleLayer::Opponent);
				Owned(opponent, o + 1, 10, true);
				opponent.AddComponent<Enemy>();
				opponent.AddComponent<FindTargetEnemy>();
				setUp.Players.emplace_back(opponent);
				Marker(passive, name);
			}
			for(int n = 0; n < levels[l].neutrals; ++n)
			{
				std::string name = "Neutral " + std::to_string(n);
				engine::GameObject &area = Area(playable, name, {x - 1.5f + 3.f * static_cast<float>(n), 0.f}, "Empty",
					BattleLayer::Neutral);
				EmptyArea &neutral = area.AddComponent<EmptyArea>();
				// Neutral areas do not go through Owned(), so their parts are wired here by child
				// index: 7 is the territory and 5 the red circle.
				neutral.Map = &area.Child(7);
				neutral.RedCircle = &area.Child(5);
				Marker(passive, name);
			}
			// The last entry is the last opponent, or the player's own area if a plan has no
			// opponents; neutral areas are not in Players and cannot be picked.
			setUp.TargetEmptyMap = &(*setUp.Players.back());

			// Five lists run in parallel with the level as index, so each pass has to add exactly
			// one entry to each.
			map.ActiveMap.emplace_back(playable);
			map.GrayMap.emplace_back(passive);
			map.levelManagers.emplace_back(setUp);
			map.CamPos.push_back({x, 0.f});
			map.CamSize.push_back(CloseSize);
		}
		return map;
	}

	void Marker(engine::GameObject &passive, const std::string &name)
	{
		// A marker only looks like an area: it has sprites but no shape or battle component, so a
		// passive level takes no part in the match.
		engine::GameObject &marker = world.CreateObject("Marker " + name, &passive);
		marker.AddComponent<engine::SpriteRenderer>().sprite = "marker";
		world.CreateObject("Ground", &marker).AddComponent<engine::SpriteRenderer>().sprite = "ground";
	}

	// The area layout the battle relies on: 0 line, 1 arrow, 2 label,
	// 3 launch points, 4 full marker, 5 red circle, 6 contact, 7 territory.
	engine::GameObject &Area(engine::GameObject &level, const std::string &name, Vec2 at, const std::string &tag, int layer)
	{
		return fixture::BuildArea(world, level, name, at, tag, layer);
	}

	SpawnSoldier &Owned(engine::GameObject &area, int side, int garrison, bool opponent)
	{
		return fixture::MakeOwned(area, soldierTemplate, side, garrison, opponent);
	}
};

} // namespace flowtest
