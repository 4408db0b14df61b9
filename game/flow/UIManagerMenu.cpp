// The main menu of UIManager: the coin counter, the three upgrades, the gift
// progress bar and the way into the shop. The profile holds the upgrade
// state; the members are a cache that GetUpdateButtonsValue refreshes.
#include "game/flow/UIManager.h"

#include "game/ads/MyADManager.h"
#include "game/campaign/GameManager.h"
#include "game/control/LevelManager.h"
#include "game/control/SelectArea.h"
#include "game/data/GameData.h"
#include "game/data/Profile.h"
#include "game/flow/Checked.h"
#include "game/framework/LanguageText.h"

#include "engine/core/Error.h"
#include "engine/core/World.h"

#include <spdlog/fmt/fmt.h>

#include <cmath>

namespace {

// The counter's animation runs through these in turn: .2 s to grow to 1.3 times its size, 1 s to
// count, .2 s to shrink back, about 1.4 s in all.
constexpr float CoinPopScale = 1.3f;
constexpr float CoinPopSeconds = .2f;
constexpr float CoinCountSeconds = 1.f;

// Where the gift bar puts the play control, by the map's number of levels.
constexpr engine::Vec2 GiftBarFourLevels{470.f, 77.f};
constexpr engine::Vec2 GiftBarThreeLevels{370.f, 77.f};
constexpr engine::Vec2 PlayBesideFourLevels{30.f, -170.38f};
constexpr engine::Vec2 PlayBesideThreeLevels{-12.5f, -170.38f};

} // namespace

/// One upgrade: where its level, price and value live, and how one step
/// changes the value.
struct UIManager::Upgrade {
	// These are pointers to members, so an entry holds no state of its own: it takes effect on
	// whichever UIManager it is applied to with ->*.
	int UIManager::*level;
	int UIManager::*price;
	// The keys are named by their GameData field and looked up when used, so the constants below
	// can be built before any GameData exists.
	const std::string GameData::*levelKey;
	const std::string GameData::*priceKey;
	const std::string GameData::*valueKey;
	/// Reads the value from the profile and shows it.
	void (*readValue)(UIManager &, const engine::KeyValueStore &, const std::string &key);
	/// Adds one step to the stored value.
	void (*stepValue)(UIManager &, engine::KeyValueStore &, const std::string &key);
	engine::Ref<engine::Text> UIManager::*levelLabel;
	engine::Ref<engine::Text> UIManager::*priceLabel;
	// Index into UpdateButtonsImg, which therefore needs an element at this position whenever the
	// coin face is shown.
	int button;
	engine::Ref<engine::GameObject> UIManager::*adsFace;
	engine::Ref<engine::GameObject> UIManager::*coinFace;
	// Set by Reward. While it is false, a player short of coins is offered the video; once it is
	// true, the button shows the coin face in grey instead.
	bool UIManager::*watched;
	/// The rewarded video's action, also the name of the reward that pays it.
	const char *action;
};

namespace {

using Upgrade = UIManager::Upgrade;

// Designated initialisers must follow the order in which the struct declares its members, so a new
// member needs the same place here and in the two tables below.
const Upgrade StartUnits{
	.level = &UIManager::StartUnitsLevel,
	.price = &UIManager::StartUnitsCoin,
	.levelKey = &GameData::StartUnitsLevel,
	.priceKey = &GameData::StartUnitsCoin,
	.valueKey = &GameData::StartUnitsCount,
	.readValue = [](UIManager &ui, const engine::KeyValueStore &store, const std::string &key) {
		ui.StartUnitsCount = StoredAmount(store, key, 10);
		flow::Need(ui.StartUnitsCountTMP, "UIManager's StartUnitsCountTMP").text = std::to_string(ui.StartUnitsCount);
	},
	.stepValue = [](UIManager &ui, engine::KeyValueStore &store, const std::string &key) {
		// The step starts from the cached member, not from the store, so the cache has to be
		// current when this runs. It is, because Buy and Reward both end by refreshing it.
		ui.StartUnitsCount = SaturatingAdd(ui.StartUnitsCount, UIManager::StartUnitsStep);
		store.SetInt(key, ui.StartUnitsCount);
	},
	.levelLabel = &UIManager::StartUnitsLevelTMP,
	.priceLabel = &UIManager::StartUnitsCoinTMP,
	.button = 0,
	.adsFace = &UIManager::StartUnitsAds,
	.coinFace = &UIManager::StartUnitsGold,
	.watched = &UIManager::IsWatchAdsStartUnits,
	.action = "ShowStartUnitsAds",
};

const Upgrade PoduceSpeed{
	.level = &UIManager::PoduceSpeedLevel,
	.price = &UIManager::PoduceSpeedCoin,
	.levelKey = &GameData::PoduceSpeedLevel,
	.priceKey = &GameData::PoduceSpeedCoin,
	.valueKey = &GameData::PoduceSpeedTime,
	.readValue = [](UIManager &ui, const engine::KeyValueStore &store, const std::string &key) {
		// The label rounds to two decimals, so 1 shows as "1.00", while the member and the profile
		// keep the unrounded value.
		ui.PoduceSpeedTime = store.GetFloat(key, 1.f);
		flow::Need(ui.PoduceSpeedTimeTMP, "UIManager's PoduceSpeedTimeTMP").text = fmt::format("{:.2f}", ui.PoduceSpeedTime);
	},
	.stepValue = [](UIManager &ui, engine::KeyValueStore &store, const std::string &key) {
		// In single precision, as the production rate is stored.
		ui.PoduceSpeedTime += UIManager::PoduceSpeedStep;
		store.SetFloat(key, ui.PoduceSpeedTime);
	},
	.levelLabel = &UIManager::PoduceSpeedLevelTMP,
	.priceLabel = &UIManager::PoduceSpeedCoinTMP,
	.button = 1,
	.adsFace = &UIManager::ProduceSpeedsAds,
	.coinFace = &UIManager::ProduceSpeedsAdsGold,
	.watched = &UIManager::IsWatchAdsProduceSpeedsAds,
	.action = "ShowPoduceSpeedAds",
};

const Upgrade OfflineEarnings{
	.level = &UIManager::OfflineLevel,
	.price = &UIManager::OfflineCoin,
	.levelKey = &GameData::OfflineLevel,
	.priceKey = &GameData::OfflineCoin,
	.valueKey = &GameData::OfflineAmount,
	.readValue = [](UIManager &ui, const engine::KeyValueStore &store, const std::string &key) {
		ui.OfflineAmount = StoredAmount(store, key, 50);
		flow::Need(ui.OfflineAmountTMP, "UIManager's OfflineAmountTMP").text = std::to_string(ui.OfflineAmount);
	},
	.stepValue = [](UIManager &ui, engine::KeyValueStore &store, const std::string &key) {
		ui.OfflineAmount = SaturatingAdd(ui.OfflineAmount, UIManager::OfflineAmountStep);
		store.SetInt(key, ui.OfflineAmount);
	},
	.levelLabel = &UIManager::OfflineLevelTMP,
	.priceLabel = &UIManager::OfflineCoinTMP,
	.button = 2,
	.adsFace = &UIManager::OfflineAds,
	.coinFace = &UIManager::OfflineGold,
	.watched = &UIManager::IsWatchAdsOffline,
	.action = "ShowOfflineAds",
};

// The refresh and UpgradeVideoWaiting both go through this list, so an upgrade left out would keep
// old labels and have its video refused. The order is free, as each entry carries its own button
// index.
const Upgrade *const Upgrades[] = {&StartUnits, &PoduceSpeed, &OfflineEarnings};

} // namespace

// The registered strings matter beyond this class: ContentChecks finds the fields it tests by
// these names and passes over a name it cannot find. Rename a field here and in its lists
// together.
void UIManager::DescribeMenu(engine::ClassBuilder<UIManager> &b)
{
	b.Field("TotalCoinAmount", &UIManager::TotalCoinAmount)
		.Field("TotalCoinTMP", &UIManager::TotalCoinTMP)
		.Field("StartUnitsLevel", &UIManager::StartUnitsLevel)
		.Field("StartUnitsCoin", &UIManager::StartUnitsCoin)
		.Field("StartUnitsCount", &UIManager::StartUnitsCount)
		.Field("PoduceSpeedLevel", &UIManager::PoduceSpeedLevel)
		.Field("PoduceSpeedCoin", &UIManager::PoduceSpeedCoin)
		.Field("PoduceSpeedTime", &UIManager::PoduceSpeedTime)
		.Field("OfflineLevel", &UIManager::OfflineLevel)
		.Field("OfflineCoin", &UIManager::OfflineCoin)
		.Field("OfflineAmount", &UIManager::OfflineAmount)
		.Field("StartUnitsLevelTMP", &UIManager::StartUnitsLevelTMP)
		.Field("StartUnitsCoinTMP", &UIManager::StartUnitsCoinTMP)
		.Field("StartUnitsCountTMP", &UIManager::StartUnitsCountTMP)
		.Field("PoduceSpeedLevelTMP", &UIManager::PoduceSpeedLevelTMP)
		.Field("PoduceSpeedCoinTMP", &UIManager::PoduceSpeedCoinTMP)
		.Field("PoduceSpeedTimeTMP", &UIManager::PoduceSpeedTimeTMP)
		.Field("OfflineLevelTMP", &UIManager::OfflineLevelTMP)
		.Field("OfflineCoinTMP", &UIManager::OfflineCoinTMP)
		.Field("OfflineAmountTMP", &UIManager::OfflineAmountTMP)
		.Field("UpdateButtonsImg", &UIManager::UpdateButtonsImg)
		.Field("OrangeButtonSprite", &UIManager::OrangeButtonSprite)
		.Field("GreyButtonSprite", &UIManager::GreyButtonSprite)
		.Field("OrangeColor", &UIManager::OrangeColor)
		.Field("GrayColor", &UIManager::GrayColor)
		.Field("StartUnitsAds", &UIManager::StartUnitsAds)
		.Field("StartUnitsGold", &UIManager::StartUnitsGold)
		.Field("ProduceSpeedsAds", &UIManager::ProduceSpeedsAds)
		.Field("ProduceSpeedsAdsGold", &UIManager::ProduceSpeedsAdsGold)
		.Field("OfflineAds", &UIManager::OfflineAds)
		.Field("OfflineGold", &UIManager::OfflineGold)
		.Field("IsWatchAdsStartUnits", &UIManager::IsWatchAdsStartUnits)
		.Field("IsWatchAdsProduceSpeedsAds", &UIManager::IsWatchAdsProduceSpeedsAds)
		.Field("IsWatchAdsOffline", &UIManager::IsWatchAdsOffline)
		.Method("GetUpdateButtonsValue", &UIManager::GetUpdateButtonsValue)
		.Method("StartUnitsBtn", &UIManager::StartUnitsBtn)
		.Method("PoduceSpeedBtn", &UIManager::PoduceSpeedBtn)
		.Method("OfflineEarnBtn", &UIManager::OfflineEarnBtn)
		.Method("ShowStartUnitsAds", &UIManager::ShowStartUnitsAds)
		.Method("ShowPoduceSpeedAds", &UIManager::ShowPoduceSpeedAds)
		.Method("ShowOfflineAds", &UIManager::ShowOfflineAds)
		.Method("TotalCoinTextAnim", &UIManager::TotalCoinTextAnim)
		.Method("ShopPanelEnable", &UIManager::ShopPanelEnable)
		.Method("GiftBar", &UIManager::GiftBar);
}

// Overwrites the cached members with what the profile holds, then redraws from them. A change made
// to a member alone is lost here, so callers store first and refresh afterwards.
void UIManager::GetUpdateButtonsValue()
{
	const GameData &keys = GameData::Get();
	const engine::KeyValueStore &store = Profile(*this);
	// Read ahead of the buttons, because ShowButton compares it with each price. The coin label is
	// not written here; AnimateCoins does that.
	TotalCoinAmount = StoredAmount(store, keys.TotalCoin, 0);
	for(const Upgrade *upgrade : Upgrades)
	{
		// The last arguments are starting values: a new profile begins at level 1 with a price of
		// 50.
		this->*upgrade->level = StoredAmount(store, keys.*upgrade->levelKey, 1);
		this->*upgrade->price = StoredAmount(store, keys.*upgrade->priceKey, 50);
		LanguageText::Compose(flow::Need(this->*upgrade->levelLabel, "an upgrade's level label"), "Lvl ",
			std::to_string(this->*upgrade->level));
		flow::Need(this->*upgrade->priceLabel, "an upgrade's price label").text = std::to_string(this->*upgrade->price);
		upgrade->readValue(*this, store, keys.*upgrade->valueKey);
	}
	// A second pass, so that a missing face on one upgrade cannot keep the labels of the next ones
	// from being refreshed.
	for(const Upgrade *upgrade : Upgrades)
		ShowButton(*upgrade);
	// The opponents' start values grow with the player's upgrades.
	flow::Need(LevelManager::Instante, "LevelManager.Instante").GetEnemySoldierCount();
}

// Picks one of three looks. With a price of 50, a player with 60 coins sees the orange coin face;
// one with 40 sees the video face, or, if that video has already paid, the grey coin face.
void UIManager::ShowButton(const Upgrade &upgrade)
{
	engine::GameObject &adsFace = flow::Need(this->*upgrade.adsFace, "an upgrade's advertisement face");
	engine::GameObject &coinFace = flow::Need(this->*upgrade.coinFace, "an upgrade's coin face");
	// Having exactly the price is enough, which matches the test in Buy. The two must agree, or
	// the button would promise something else than the press does.
	bool affordable = TotalCoinAmount >= this->*upgrade.price;
	if(!affordable && !(this->*upgrade.watched))
	{
		// The face offers the video; the button keeps its look.
		adsFace.SetActive(true);
		coinFace.SetActive(false);
		return;
	}
	// Looked up after the early return, so the video face does not depend on the button list.
	engine::Image &button = flow::Need(flow::At(UpdateButtonsImg, upgrade.button, "UIManager's UpdateButtonsImg"),
		"an upgrade button");
	// The second child carries the image that is tinted along with the button;
	// ContentChecks::MenuButtons checks that it is there.
	engine::Image &state = button.Owner().Child(1).Get<engine::Image>();
	adsFace.SetActive(false);
	coinFace.SetActive(true);
	button.sprite = affordable ? OrangeButtonSprite : GreyButtonSprite;
	state.color = affordable ? OrangeColor : GrayColor;
}

// The argument is ignored here and in the two handlers below; the table entry alone decides which
// upgrade is bought.
void UIManager::StartUnitsBtn(int)
{
	Buy(StartUnits);
}

void UIManager::PoduceSpeedBtn(int)
{
	Buy(PoduceSpeed);
}

void UIManager::OfflineEarnBtn(int)
{
	Buy(OfflineEarnings);
}

// The name must stay equal to the action in the StartUnits entry, and likewise for the two methods
// below, since a reward is matched to its request by that name.
void UIManager::ShowStartUnitsAds()
{
	Reward(StartUnits);
}

void UIManager::ShowPoduceSpeedAds()
{
	Reward(PoduceSpeed);
}

void UIManager::ShowOfflineAds()
{
	Reward(OfflineEarnings);
}

// Pays with coins if they suffice, otherwise asks for the video. With 120 coins, a price of 50 and
// level 1, it stores 70 coins, level 2 and a price of 50 plus UpgradePriceStep, and the counter
// runs from 120 down to 70.
void UIManager::Buy(const Upgrade &upgrade)
{
	int price = this->*upgrade.price;
	if(TotalCoinAmount < price)
	{
		// When the video has already paid, a press without enough coins does nothing.
		if(!(this->*upgrade.watched))
			RequestRewardedVideo(upgrade.action);
		return;
	}
	const GameData &keys = GameData::Get();
	engine::KeyValueStore &store = Profile(*this);
	// Everything is stored before the label animates, so the purchase is
	// whole even if a label is missing, and in one group, so a kill cannot
	// take the coins without the upgrade.
	engine::WriteGroup group(store);
	// Taken before the coins are deducted, because the counter has to start from the old amount.
	float shown = static_cast<float>(TotalCoinAmount);
	// The price is widened to 64 bits before the minus sign, so the negation cannot overflow an
	// int.
	TotalCoinAmount = SaturatingAdd(TotalCoinAmount, -std::int64_t{price});
	store.SetInt(keys.TotalCoin, TotalCoinAmount);
	store.SetInt(keys.*upgrade.priceKey, SaturatingAdd(price, UpgradePriceStep));
	store.SetInt(keys.*upgrade.levelKey, SaturatingAdd(this->*upgrade.level, 1));
	upgrade.stepValue(*this, store, keys.*upgrade.valueKey);

	// Uses the amounts from before and after the purchase. The refresh that follows leaves the
	// coin label alone, so the two do not compete for it.
	AnimateCoins(shown, price);
	GetUpdateButtonsValue();
	// Comes last, when both the profile and the members hold the new step.
	flow::Need(SelectArea::Instante, "SelectArea.Instante").SetSoldierCount();
}

// Adds one level without touching the coins, and does not test whether the video had already paid;
// UpgradeVideoWaiting answers that. At level 3 with 20 coins and a price of 50, the result is
// level 4, still 20 coins and still a price of 50.
void UIManager::Reward(const Upgrade &upgrade)
{
	const GameData &keys = GameData::Get();
	engine::KeyValueStore &store = Profile(*this);
	// The price stays: the video pays for one level, not for the next one.
	this->*upgrade.watched = true;
	store.SetInt(keys.*upgrade.levelKey, SaturatingAdd(this->*upgrade.level, 1));
	upgrade.stepValue(*this, store, keys.*upgrade.valueKey);
	// Has to follow the setting of the watched flag, or ShowButton would offer the video again.
	GetUpdateButtonsValue();
	flow::Need(SelectArea::Instante, "SelectArea.Instante").SetSoldierCount();
}

// True while the named upgrade still has its video to be paid. An action that belongs to none of
// the upgrades gives false.
bool UIManager::UpgradeVideoWaiting(const std::string &action) const
{
	for(const Upgrade *upgrade : Upgrades)
		if(action == upgrade->action)
			return !(this->*upgrade->watched);
	return false;
}

void UIManager::RequestRewardedVideo(const std::string &action)
{
	// The native layer pays later through the advertisement dispatcher's
	// receiver of the same name, which the dispatcher holds to this request;
	// no activity or no such method means no video and no reward.
	MyADManager::RequestVideo(GetWorld(), action);
}

// The argument is the amount to take away, so a negative one adds coins: with 100 coins, -30
// stores 130 and the counter runs upwards. The new total is stored before the label is touched.
void UIManager::TotalCoinTextAnim(int coinAmount)
{
	float shown = static_cast<float>(TotalCoinAmount);
	TotalCoinAmount = SaturatingAdd(TotalCoinAmount, -std::int64_t{coinAmount});
	Profile(*this).SetInt(GameData::Get().TotalCoin, TotalCoinAmount);
	AnimateCoins(shown, coinAmount);
}

void UIManager::AnimateCoins(float from, int coinAmount)
{
	engine::Text &label = flow::Need(TotalCoinTMP, "UIManager's TotalCoinTMP");
	engine::GameObject &object = label.Owner();
	engine::Tweens &tweens = GetWorld().GetTweens();
	// Ends an animation still running on the label, so that two quick purchases do not both write
	// the counter and its scale.
	tweens.Kill(object);

	// The callbacks run long after this method has returned, so they hold a Ref to the label and
	// not the local reference.
	engine::Ref<engine::Text> text = label;
	float to = from - static_cast<float>(coinAmount);
	// Three tweens in a chain, each started when the one before it completes: grow, count, shrink.
	// The counting step rounds to whole coins and skips the write if the label is gone.
	tweens.Scale(object, engine::Vec2{CoinPopScale, CoinPopScale}, CoinPopSeconds).OnComplete([&tweens, text, from, to] {
		engine::Text &counter = *text;
		tweens.Value(counter.Owner(), from, to, CoinCountSeconds, [text](float value) {
			if(engine::Text *shown = text.Get())
				shown->text = std::to_string(std::lround(value));
		}).OnComplete([&tweens, text] {
			tweens.Scale((*text).Owner(), engine::Vec2{1.f, 1.f}, CoinPopSeconds);
		});
	});
}

// The icon and map updates run on closing the panel as well as on opening it.
void UIManager::ShopPanelEnable(bool _enable)
{
	flow::Show(ShopPanel, "UIManager's ShopPanel", _enable);
	flow::Need(LevelManager::Instante, "LevelManager.Instante").MyPlayerIconAndColorChange();
	GameManager::Get().SelectMap();
}

// Lays out the bar for the map's number of levels and marks the first MapIndex of them as
// completed. With 4 and 2, the bar is 470 wide, four marks are shown, and marks 0 and 1 get the
// completed sprite.
void UIManager::GiftBar(int levelMapCount, int MapIndex)
{
	engine::UIRect &background = flow::Need(GiftBarBg, "UIManager's GiftBarBg");
	engine::UIRect &play = flow::Need(PlayBtn, "UIManager's PlayBtn");
	// Any other number of levels keeps the size and position that are already set.
	if(levelMapCount == 4)
	{
		background.sizeDelta = GiftBarFourLevels;
		play.anchoredPosition = PlayBesideFourLevels;
	}
	else if(levelMapCount == 3)
	{
		background.sizeDelta = GiftBarThreeLevels;
		play.anchoredPosition = PlayBesideThreeLevels;
	}

	const engine::GameObject &marks = flow::Need(MapCompletedImgParent, "UIManager's MapCompletedImgParent");
	for(int i = 0; i < levelMapCount; ++i)
	{
		// Marks are taken by position, so the parent needs at least levelMapCount children.
		engine::GameObject &mark = marks.Child(static_cast<std::size_t>(i));
		mark.SetActive(true);
		if(i < MapIndex)
			mark.Get<engine::Image>().sprite = MapCompletedImg;
	}

	const GameData &keys = GameData::Get();
	engine::KeyValueStore &store = Profile(*this);
	try
	{
		playerIconIndex = engine::ReadIntList(store, keys.PlayerIconIndexs, {});
		playerSoldierIndex = engine::ReadIntList(store, keys.SoldierIconIndexs, {});
	}
	catch(const engine::GameError &)
	{
		// The world map's start calls this, and the red circles and the rest
		// of its start come after: a damaged list (logged by the read) shows
		// the bar as if no gift had been given, as the gift box treats it.
		playerIconIndex.clear();
		// Both lists are cleared even if just the second read failed, so a loaded list is not
		// paired with an empty one.
		playerSoldierIndex.clear();
	}
	if(!GiftsLeft())
	{
		// With the bar hidden, the play control takes the three-level position whatever the map's
		// size. This has to come after the layout above, which would otherwise overwrite it.
		play.anchoredPosition = PlayBesideThreeLevels;
		flow::Show(GiftBarParent, "UIManager's GiftBarParent", false);
	}
}
