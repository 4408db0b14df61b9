/*
 * Keeps the running score of a match and decides when it ends. Start loads level number and coins
 * from the profile; once IsGameStart is set, each fixed step recounts every side's strength from
 * SoldierAreas and the marching lists, and each frame turns the latest recount into bar widths and
 * area counts and tests for a win or a loss. The result flow takes over through YouWonFunc or
 * YouLoseFunc, with IsGameFinish keeping either from being called twice. Side 0 is the player, the
 * sides from 1 on are opponents, and the size of PlayerCount sets how many sides are handled.
 */
#include "game/flow/UIManager.h"

#include "game/battle/Carried.h"
#include "game/battle/SpawnSoldier.h"
#include "game/campaign/GameManager.h"
#include "game/control/Enemy.h"
#include "game/control/LevelManager.h"
#include "game/data/GameData.h"
#include "game/data/Profile.h"
#include "game/flow/Checked.h"
#include "game/framework/LanguageText.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <algorithm>

namespace {

// A bar is 7 units wide per percent of share, and 50 high.
constexpr float BarUnitsPerPercent = 7.f;
constexpr float BarHeight = 50.f;
// 100 percent at 7 units each gives 700, the width the player's bar is set to on a win.
constexpr float FullBarWidth = 100.f * BarUnitsPerPercent;
// How quickly a bar eases towards its share, per second.
constexpr float BarEasing = 5.f;

// A missing bar or one without a UIRect is passed over, so a scene lacking bars can still decide
// its match.
void SetBarSize(engine::Image *bar, float width)
{
	if(!bar)
		return;
	if(engine::UIRect *rect = bar->Owner().TryGet<engine::UIRect>())
		rect->sizeDelta = {width, BarHeight};
}

float BarWidth(const engine::Image *bar)
{
	const engine::UIRect *rect = bar ? bar->Owner().TryGet<engine::UIRect>() : nullptr;
	return rect ? rect->sizeDelta.x : 0.f;
}

// A negative side cast to size_t becomes a huge number, so the one bounds check catches it as well
// and yields null.
engine::Image *Bar(const std::vector<engine::Ref<engine::Image>> &bars, std::size_t side)
{
	return side < bars.size() ? bars[side].Get() : nullptr;
}

void ShowBar(engine::Image *bar, bool shown)
{
	if(bar)
		bar->Owner().SetActive(shown);
}

} // namespace

// Soldiers are matched by address, and just the first match is erased: one listed twice stays
// listed once. The order of the rest is kept, but iterators from the erased entry on become
// invalid, so don't call this while looping over the same list.
bool UIManager::MovingPlayersHolder::Remove(const engine::GameObject &soldier)
{
	auto it = std::find_if(movingPlayers.begin(), movingPlayers.end(),
		[&](const engine::Ref<engine::GameObject> &entry) { return entry.Get() == &soldier; });
	if(it == movingPlayers.end())
		return false;
	movingPlayers.erase(it);
	return true;
}

// The strings are the names by which content refers to these members, and the result flow passes
// some of them to Invoke, such as "Btn_Active". When a member is renamed, its string must stay in
// step with those uses, odd spellings included.
void UIManager::Describe(engine::ClassBuilder<UIManager> &b)
{
	// The match monitor.
	b.Field("TotalSoldierBar", &UIManager::TotalSoldierBar)
		.Field("BarImg", &UIManager::BarImg)
		.Field("TopBar", &UIManager::TopBar)
		.Field("PlayerCount", &UIManager::PlayerCount)
		.Field("PlayersoldierCount", &UIManager::PlayersoldierCount)
		.Field("PlayerSoldierCountPercent", &UIManager::PlayerSoldierCountPercent)
		.Field("SoldierTotalSoldierCount", &UIManager::SoldierTotalSoldierCount)
		.Field("ihaveplayercounts", &UIManager::ihaveplayercounts)
		.Field("EmptyAreaSoldierCount", &UIManager::EmptyAreaSoldierCount)
		.Field("totalSoldierCount", &UIManager::totalSoldierCount)
		.Field("PlayersCount", &UIManager::PlayersCount)
		.Field("enemyTotalSoldierCount", &UIManager::enemyTotalSoldierCount)
		.Field("EnemySoldierCount2", &UIManager::EnemySoldierCount2)
		.Field("IsGameStart", &UIManager::IsGameStart)
		.Field("IsGameFinish", &UIManager::IsGameFinish)
		.Field("fail", &UIManager::fail)
		.Field("SoldierStop", &UIManager::SoldierStop)
		.Method("PlayersBarRemove", &UIManager::PlayersBarRemove)
		.Method("EnemyAgainAttack", &UIManager::EnemyAgainAttack);

	// The result flow.
	b.Field("MainMenu", &UIManager::MainMenu)
		.Field("GoPanel", &UIManager::GoPanel)
		.Field("GoText", &UIManager::GoText)
		.Field("InGamePanel", &UIManager::InGamePanel)
		.Field("YouWon", &UIManager::YouWon)
		.Field("WinPanelLight", &UIManager::WinPanelLight)
		.Field("NoThanks_Btn", &UIManager::NoThanks_Btn)
		.Field("FailPanel", &UIManager::FailPanel)
		.Field("YouLose", &UIManager::YouLose)
		.Field("GameFinishPanel", &UIManager::GameFinishPanel)
		.Field("ExitGamePanel", &UIManager::ExitGamePanel)
		.Field("LeaveGamePanel", &UIManager::LeaveGamePanel)
		.Field("ShopPanel", &UIManager::ShopPanel)
		.Field("RestoreBtn", &UIManager::RestoreBtn)
		.Field("GiftPanel", &UIManager::GiftPanel)
		.Field("LevelIndexTMP", &UIManager::LevelIndexTMP)
		.Field("LevelEarnCoinAmountTMP", &UIManager::LevelEarnCoinAmountTMP)
		.Field("LevelBonusAdsCoinAmountTMP", &UIManager::LevelBonusAdsCoinAmountTMP)
		.Field("GiftBarParent", &UIManager::GiftBarParent)
		.Field("GiftBarBg", &UIManager::GiftBarBg)
		.Field("MapCompletedImgParent", &UIManager::MapCompletedImgParent)
		.Field("MapCompletedImg", &UIManager::MapCompletedImg)
		.Field("PlayBtn", &UIManager::PlayBtn)
		.Field("LevelIndex", &UIManager::LevelIndex)
		.Field("LevelEarnCoinAmount", &UIManager::LevelEarnCoinAmount)
		.Field("IsbackToMenu", &UIManager::IsbackToMenu)
		.Field("IsReadyAds", &UIManager::IsReadyAds)
		.Method("StartGame", &UIManager::StartGame)
		.Method("YouWonFunc", &UIManager::YouWonFunc)
		.Method("YouWonPanelActive", &UIManager::YouWonPanelActive)
		.Method("Btn_Active", &UIManager::Btn_Active)
		.Method("NextLevel", &UIManager::NextLevel)
		.Method("RewardEarnCoin", &UIManager::RewardEarnCoin)
		.Method("GiftPanelNoThanksBtn", &UIManager::GiftPanelNoThanksBtn)
		.Method("GameFinish", &UIManager::GameFinish)
		.Method("YouLoseFunc", &UIManager::YouLoseFunc)
		.Method("GameFinishAds", &UIManager::GameFinishAds)
		.Method("levelFailNoThanks", &UIManager::levelFailNoThanks)
		.Method("MainMenuAcive", &UIManager::MainMenuAcive)
		.Method("BackToMenuFromGame", &UIManager::BackToMenuFromGame)
		.Method("ExitGame", &UIManager::ExitGame)
		.Method("IsLeaveGame", &UIManager::IsLeaveGame)
		.Method("LeaveGame", &UIManager::LeaveGame)
		.Method("InstertitialAdsShow", &UIManager::InstertitialAdsShow)
		.Method("ShowInsterstial", &UIManager::ShowInsterstial)
		.Method("NextlevelTest", &UIManager::NextlevelTest)
		.Method("previosLevel", &UIManager::previosLevel);

	DescribeMenu(b);
}

UIManager &UIManager::Get()
{
	UIManager *manager = Instante.Get();
	engine::Require(manager != nullptr, "the scene has no UIManager");
	return *manager;
}

void UIManager::Awake()
{
	Instante = this;
}

void UIManager::Start()
{
	const GameData &keys = GameData::Get();
	engine::KeyValueStore &store = Profile(*this);

	// The list is only ever grown, so soldiers reported through Marching before this start keep
	// their entries.
	if(iHaveMovingPlayersCounts.size() < MarchingSides)
		iHaveMovingPlayersCounts.resize(MarchingSides);
	store.SetInt(keys.Isoffline, 1);
	// The steps below are independent: a scene that lacks one thing (say a
	// level whose areas cannot be read) still shows the level, the coins
	// and the upgrades.
	GetWorld().Guard(this, "reading the current level's areas",
		[&] { PlayersCount = static_cast<int>(CurrentAreas().size()); });

	// Read outside the guards because more than the label needs it: the result flow stores this
	// number plus one as the next level.
	LevelIndex = StoredAmount(store, keys.AllLevelsIndex, 1);
	GetWorld().Guard(this, "showing the level number", [&] {
		LanguageText::Compose(flow::Need(LevelIndexTMP, "UIManager's LevelIndexTMP"), "关卡 ", std::to_string(LevelIndex));
	});
	// Cleared at every scene start, since StoreLeavingTime sets it to 1 when the application is
	// left or loses focus.
	store.SetInt(StoredStartFlag, 0);

	// NextLevel adds the win's pay to this member and stores the sum, so the member has to match
	// the profile from the start.
	TotalCoinAmount = StoredAmount(store, keys.TotalCoin, 0);
	GetWorld().Guard(this, "showing the coins",
		[&] { flow::Need(TotalCoinTMP, "UIManager's TotalCoinTMP").text = std::to_string(TotalCoinAmount); });
	GetWorld().Guard(this, "refreshing the upgrade buttons", [&] { GetUpdateButtonsValue(); });
	flow::Show(RestoreBtn, "UIManager's RestoreBtn", false);
}

engine::Rect UIManager::FieldInSight(const engine::Camera &camera) const
{
	engine::Rect field = camera.ViewRect();
	const engine::UIRect *bar = TopBar.Get();
	if(bar && bar->Owner().ActiveInHierarchy())
	{
		// Screen y grows downwards: the bar's lower edge is its rect's max.
		const float edge = camera.ScreenToWorld({0.f, bar->ScreenRect().max.y}).y;
		// Covering the top of the view lowers max.y. With a view from -5 to 5, a bar edge at 3.5
		// gives a field up to 3.5, while an edge at 6, above the view, leaves it at 5. The clamp
		// also keeps the rectangle from turning inside out when the edge lies below the view.
		field.max.y = std::clamp(edge, field.min.y, field.max.y);
	}
	return field;
}

const std::vector<engine::Ref<engine::GameObject>> &UIManager::CurrentAreas() const
{
	return GameManager::Get().CurrentLevel().Players;
}

UIManager::MovingPlayersHolder &UIManager::Marching(int side)
{
	// The holders exist from the first start; a side reported before that
	// (a test building a level by hand) still finds its list.
	if(iHaveMovingPlayersCounts.size() < MarchingSides)
		iHaveMovingPlayersCounts.resize(MarchingSides);
	return flow::At(iHaveMovingPlayersCounts, side, "the marching lists");
}

// PlayerCount must already have one entry per side and PlayerColor at least as many. Bars are
// appended to BarSlider without clearing it, and the other methods use the side number as index,
// so this has to run once, on an empty list.
void UIManager::PlayerBarSpawn()
{
	engine::GameObject &container = flow::Need(TotalSoldierBar, "UIManager's TotalSoldierBar");
	engine::GameObject &bar = flow::Need(BarImg, "UIManager's BarImg");
	for(std::size_t i = 0; i < PlayerCount.size(); ++i)
	{
		engine::GameObject &copy = GetWorld().Instantiate(bar, container.Position(), &container);
		copy.SetLocalRotation(0.f);
		// Switched on explicitly, so the copy shows even when the template itself is kept hidden.
		copy.SetActive(true);
		engine::Image &image = copy.Get<engine::Image>();
		image.color = flow::At(PlayerColor, static_cast<int>(i), "the bar colours");
		BarSlider.emplace_back(image);
	}
}

void UIManager::GetSoldierCount(int count)
{
	totalSoldierCount += count;
}

// Adjusts the tallies and reveals the side's bar, but leaves its width to MatchStep. The value may
// be negative, and 0 merely reveals the bar. The checked lookup comes first, so a bad index fails
// before the total changes.
void UIManager::BarFillAmount(int SliderIndex, int value)
{
	flow::At(PlayersoldierCount, SliderIndex, "the soldier tallies") += value;
	totalSoldierCount += value;
	ShowBar(Bar(BarSlider, static_cast<std::size_t>(SliderIndex)), true);
}

void UIManager::SliderBarValueIncrease(int)
{
	// The per-frame recount picks the change up.
}

void UIManager::SliderBarValueDecrease(int)
{
	// The per-frame recount picks the change up.
}

void UIManager::FixedUpdate()
{
	if(IsGameStart)
		Recount();
}

// Rebuilds all strengths from scratch. A side with areas of 10 and 5 soldiers and 3 on the march
// gets 15 in ihaveplayercounts and (10 + 3) + (5 + 3) = 21 as its strength. A side without an area
// gets 0 even with soldiers marching, which is why the loss test in MatchStep also looks at the
// player's marching list.
void UIManager::Recount()
{
	const std::size_t sides = PlayerCount.size();
	ihaveplayercounts.assign(sides, 0);
	SoldierTotalSoldierCount.assign(sides, 0);
	for(std::size_t s = 0; s < sides; ++s)
	{
		int marching = static_cast<int>(Marching(static_cast<int>(s)).movingPlayers.size());
		for(const auto &ref : SoldierAreas)
		{
			const SpawnSoldier *area = ref.Get();
			if(!area || area->PlayerIndex != static_cast<int>(s))
				continue;
			ihaveplayercounts[s] += area->SoldierCount;
			// Marching soldiers count once for every area the side owns.
			SoldierTotalSoldierCount[s] += area->SoldierCount + marching;
		}
	}
	enemyTotalSoldierCount = 0;
	for(std::size_t s = 1; s < sides; ++s)
		enemyTotalSoldierCount += SoldierTotalSoldierCount[s];
	// Update holds MatchStep back until this is set: before the first recount the strength list
	// may have no entries for the sides, and the checked lookups there would fail.
	recounted = true;
}

void UIManager::Update()
{
	TurnLight();
	WatchBackKey();
	if(IsGameStart && recounted)
		MatchStep();
}

void UIManager::MatchStep()
{
	const int sides = static_cast<int>(PlayerCount.size());
	const float dt = GetWorld().DeltaTime();
	const int player = SoldierTotalSoldierCount.empty() ? 0 : SoldierTotalSoldierCount[0];
	// Soldiers in empty areas belong to the whole, so the sides' shares need not add up to 100.
	// With 30 for the player, 50 for the opponents and 20 in empty areas, the player's share is 30
	// percent and its bar heads for 210 units.
	const float all = static_cast<float>(enemyTotalSoldierCount + player + EmptyAreaSoldierCount);

	PlayerSoldierCountPercent.resize(static_cast<std::size_t>(sides), 0.f);
	for(int i = 0; i < sides; ++i)
	{
		// With no soldier anywhere every share is 0 rather than undefined.
		float strength = static_cast<float>(flow::At(SoldierTotalSoldierCount, i, "the strengths"));
		float percent = all > 0.f ? 100.f * strength / all : 0.f;
		PlayerSoldierCountPercent[static_cast<std::size_t>(i)] = percent;
		// Each frame covers a fraction of the remaining distance: at 0.02 s that is 5 * 0.02 = 0.1
		// of it. The clamp stops a frame longer than 0.2 s from overshooting the target.
		if(engine::Image *bar = Bar(BarSlider, static_cast<std::size_t>(i)))
			SetBarSize(bar, engine::Lerp(BarWidth(bar), BarUnitsPerPercent * percent, std::clamp(BarEasing * dt, 0.f, 1.f)));
	}

	areaCounts.assign(static_cast<std::size_t>(sides), 0);
	for(const auto &ref : SoldierAreas)
		if(const SpawnSoldier *area = ref.Get())
			++flow::At(areaCounts, area->PlayerIndex, "the area counts");
	// The copy has one entry per side even where a side owns nothing, so the number of sides read
	// from PlayerCount stays the same.
	PlayerCount = areaCounts;

	// The run of eliminated opponents after the last surviving one: it
	// reaches sides - 1 only when no opponent owns an area.
	if(sides >= 2)
		for(int j = 1; j < sides; ++j)
			EnemySoldierCount2 = PlayerCount[static_cast<std::size_t>(j)] <= 0 ? EnemySoldierCount2 + 1 : 0;

	// A win is tested about once a second, a loss in every frame. As the win test stands first and
	// sets IsGameFinish, a frame in which both hold counts as a win.
	Winwaittime += dt;
	if(Winwaittime >= 1.f)
	{
		Winwaittime = 0.f;
		// The run is not reset between frames, hence >= and not ==: with three opponents gone it
		// reads 3 after one frame and 6 after the next.
		if(enemyTotalSoldierCount <= 0 && !IsGameFinish && IsGameStart && EnemySoldierCount2 >= sides - 1)
		{
			engine::Log().debug("opponents' strength {}", enemyTotalSoldierCount);
			engine::Log().debug("eliminated opponents' run {}", EnemySoldierCount2);
			// Set before YouWonFunc, so that a failure in there cannot bring the win round again a
			// second later.
			IsGameFinish = true;
			SetBarSize(Bar(BarSlider, 0), FullBarWidth);
			YouWonFunc();
		}
	}

	// Both area count and strength are asked for because they differ in age: PlayerCount is from
	// this frame, the strength from the last fixed step. A player without areas is still in the
	// match while a soldier is on the march.
	if(!PlayersoldierCount.empty() && !PlayerCount.empty() && PlayerCount[0] <= 0 && player <= 0
		&& Marching(0).movingPlayers.empty() && !fail && !IsGameFinish)
	{
		engine::Log().debug("the player has no area and no soldier on the march");
		fail = true;
		IsGameFinish = true;
		SetBarSize(Bar(BarSlider, 0), 0.f);
		YouLoseFunc();
	}
}

// Resets the tallies and takes them anew from the level's own area list, not from SoldierAreas.
// All bars are hidden first, then those of sides owning at least one area are shown again.
void UIManager::PlayersBarRemove()
{
	const std::vector<engine::Ref<engine::GameObject>> &areas = CurrentAreas();
	totalSoldierCount = 0;
	for(std::size_t i = 0; i < PlayerCount.size(); ++i)
	{
		// Entries are zeroed rather than removed, since the list's size is the number of sides.
		PlayerCount[i] = 0;
		if(i < PlayersoldierCount.size())
			PlayersoldierCount[i] = 0;
		if(i < SoldierTotalSoldierCount.size())
			SoldierTotalSoldierCount[i] = 0;
		if(i < PlayerSoldierCountPercent.size())
			PlayerSoldierCountPercent[i] = 0.f;
		// The soldiers stay in the scene; they are no longer counted.
		Marching(static_cast<int>(i)).movingPlayers.clear();
		ShowBar(Bar(BarSlider, i), false);
	}

	// PlayersCount was taken at the start and stays 0 if the areas could not be read then; the
	// smaller of the two keeps the index inside the list.
	const int entries = std::min(PlayersCount, static_cast<int>(areas.size()));
	for(int i = 0; i < entries; ++i)
		if(engine::GameObject *object = areas[static_cast<std::size_t>(i)].Get())
			if(SpawnSoldier *area = Carried<SpawnSoldier>(*object))
			{
				totalSoldierCount += area->SoldierCount;
				flow::At(PlayersoldierCount, area->PlayerIndex, "the soldier tallies") += area->SoldierCount;
				flow::At(PlayerCount, area->PlayerIndex, "the area counts") += 1;
				area->GetVeriable();
			}
	for(int i = 0; i < entries; ++i)
		if(engine::GameObject *object = areas[static_cast<std::size_t>(i)].Get())
			if(const SpawnSoldier *area = Carried<SpawnSoldier>(*object))
			{
				engine::Image *bar = Bar(BarSlider, static_cast<std::size_t>(area->PlayerIndex));
				if(bar)
					bar->color = flow::At(PlayerColor, area->PlayerIndex, "the bar colours");
				// The tallies are already complete from the loop above, so 0 is added; a side
				// owning several areas passes here once for each without being counted again.
				BarFillAmount(area->PlayerIndex, 0);
				ShowBar(bar, true);
			}
}

// Every call starts a further set of routines and stops none, so calling it twice leaves two sets
// started.
void UIManager::EnemyAgainAttack()
{
	// Hosted here, so the new runs last until the reload whatever becomes of
	// the routines the areas host themselves.
	const std::vector<engine::Ref<engine::GameObject>> &areas = CurrentAreas();
	const int entries = std::min(PlayersCount, static_cast<int>(areas.size()));
	for(int i = 0; i < entries; ++i)
	{
		engine::GameObject *object = areas[static_cast<std::size_t>(i)].Get();
		SpawnSoldier *area = object ? Carried<SpawnSoldier>(*object) : nullptr;
		if(!area)
			continue;
		// Only areas whose object carries an Enemy get the attack routine; the visual one is
		// started for every area found.
		if(Carried<Enemy>(*object))
			StartRoutine(area->AttackTime());
		StartRoutine(area->VisualUpdate());
	}
}
