// The result flow of UIManager: from the play control into a match, out of
// it through the win, fail and loss panels, and on to the next level or map.
#include "game/flow/UIManager.h"

#include "game/ads/MyADManager.h"
#include "game/audio/SoundManager.h"
#include "game/campaign/GameFinishAnim.h"
#include "game/campaign/GameManager.h"
#include "game/data/GameData.h"
#include "game/data/Profile.h"
#include "game/flow/Checked.h"
#include "game/flow/OfflineEarning.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/services/Clock.h"

namespace {

constexpr float GoSeconds = .5f;
constexpr float GoTextRestScale = .1f;
// Degrees per second.
constexpr float LightTurnSpeed = 20.f;
constexpr float InterstitialDelay = 1.f;
constexpr float ContinueDelay = 2.f;
constexpr float FailPanelDelay = 2.f;
constexpr int AdvertisementMultiplier = 3;
constexpr int DeveloperCoins = 20000;

} // namespace

void UIManager::CancelAllTweens()
{
	// Every tween of the scene's objects, marked in one pass: this runs from
	// a tween's completion too (the camera's return calls MainMenuAcive).
	GetWorld().GetTweens().KillInScene();
}

void UIManager::Reload()
{
	GetWorld().ReloadScene();
}

void UIManager::TurnLight()
{
	if(engine::GameObject *light = WinPanelLight.Get())
		light->SetLocalRotation(light->LocalRotation() + LightTurnSpeed * GetWorld().DeltaTime());
}

void UIManager::WatchBackKey()
{
	// Shown in every frame the key is held, so holding it never toggles the
	// panel away again.
	const auto *input = GetWorld().TryService<engine::Input>();
	if(input && input->KeyHeld(engine::Key::Back))
		if(engine::GameObject *panel = LeaveGamePanel.Get())
			panel->SetActive(true);
}

int UIManager::LevelsInMap() const
{
	return GameManager::Get().CurrentMap().LevelCount();
}

bool UIManager::GiftsLeft() const
{
	return static_cast<int>(playerIconIndex.size()) < GiftCount || static_cast<int>(playerSoldierIndex.size()) < GiftCount;
}

int UIManager::NextMap(int map) const
{
	return map + 1 >= GameManager::Get().MapCount() ? 0 : map + 1;
}

void UIManager::StartGame()
{
	CancelAllTweens();
	flow::Show(MainMenu, "UIManager's MainMenu", false);
	flow::Show(GoPanel, "UIManager's GoPanel", true);
	engine::GameObject &text = flow::Need(GoText, "UIManager's GoText");
	text.SetActive(true);
	engine::Ref<UIManager> self = this;
	GetWorld().GetTweens().Scale(text, engine::Vec2{1.f, 1.f}, GoSeconds).OnComplete([self] {
		UIManager &ui = *self;
		flow::Show(ui.GoPanel, "UIManager's GoPanel", false);
		engine::GameObject &go = flow::Need(ui.GoText, "UIManager's GoText");
		go.SetLocalScale({GoTextRestScale, GoTextRestScale, GoTextRestScale});
		go.SetActive(false);
		flow::Show(ui.InGamePanel, "UIManager's InGamePanel", true);
		SoundManager::Get().GoSoundPlay();
		GameManager::Get().StartFight();
	});
}

void UIManager::YouWonFunc()
{
	LevelEarnCoinAmount = StoredAmount(Profile(*this), GameData::Get().LevelEarningCoin, 200);
	flow::Need(LevelEarnCoinAmountTMP, "UIManager's LevelEarnCoinAmountTMP").text
		= "+" + std::to_string(LevelEarnCoinAmount);
	flow::Need(LevelBonusAdsCoinAmountTMP, "UIManager's LevelBonusAdsCoinAmountTMP").text
		= std::to_string(SaturatingAdd(0, std::int64_t{AdvertisementMultiplier} * LevelEarnCoinAmount));
	flow::Show(InGamePanel, "UIManager's InGamePanel", false);
	GameManager::Get().YouWonTheGame();
}

void UIManager::YouWonPanelActive()
{
	Invoke("InstertitialAdsShow", InterstitialDelay);
	flow::Show(YouWon, "UIManager's YouWon", true);
	Invoke("Btn_Active", ContinueDelay);
}

void UIManager::Btn_Active()
{
	flow::Show(NoThanks_Btn, "UIManager's NoThanks_Btn", true);
}

void UIManager::NextLevel()
{
	const GameData &keys = GameData::Get();
	engine::KeyValueStore &store = Profile(*this);
	// The pay and the advance are stored together: a kill between them would
	// pay this win again when the level is replayed.
	engine::WriteGroup group(store);
	store.SetInt(StoredStartFlag, 0);
	TotalCoinAmount = SaturatingAdd(TotalCoinAmount, LevelEarnCoinAmount);
	store.SetInt(keys.TotalCoin, TotalCoinAmount);
	LevelEarnCoinAmount = SaturatingAdd(LevelEarnCoinAmount, LevelEarningStep);
	store.SetInt(keys.LevelEarningCoin, LevelEarnCoinAmount);

	store.SetInt(keys.AllLevelsIndex, SaturatingAdd(LevelIndex, 1));
	const bool mapFinished = AdvanceStoredPosition(store);
	flow::Show(InGamePanel, "UIManager's InGamePanel", false);
	CancelAllTweens();

	if(mapFinished && GiftsLeft())
	{
		flow::Show(YouWon, "UIManager's YouWon", false);
		OpenGiftPanel();
		return;
	}
	Reload();
}

bool UIManager::AdvanceStoredPosition(engine::KeyValueStore &store) const
{
	// A finished map is left in the same group as its last win, before any
	// gift panel: a quit or a kill while that panel is up must resume on the
	// next map, not one past the last level of this one, which would replay
	// the map and pay each of its wins again.
	const GameData &keys = GameData::Get();
	const GameManager &campaign = GameManager::Get();
	const int next = campaign.MapIndex + 1;
	if(next < LevelsInMap())
	{
		store.SetInt(keys.MapIndex, next);
		return false;
	}
	store.SetInt(keys.LevelIndex, NextMap(campaign.LevelIndex));
	store.SetInt(keys.MapIndex, 0);
	return true;
}

bool UIManager::WinRewardWaiting() const
{
	const engine::GameObject *panel = YouWon.Get();
	return panel && panel->ActiveInHierarchy();
}

void UIManager::RewardEarnCoin()
{
	const GameData &keys = GameData::Get();
	engine::KeyValueStore &store = Profile(*this);
	engine::WriteGroup group(store);
	// The members stay as they are: the reload reads the stored values.
	store.SetInt(keys.TotalCoin, SaturatingAdd(TotalCoinAmount, std::int64_t{AdvertisementMultiplier} * LevelEarnCoinAmount));
	store.SetInt(keys.LevelEarningCoin, SaturatingAdd(LevelEarnCoinAmount, LevelEarningStep));

	store.SetInt(StoredStartFlag, 0);
	store.SetInt(keys.AllLevelsIndex, SaturatingAdd(LevelIndex, 1));
	if(!AdvanceStoredPosition(store))
	{
		CancelAllTweens();
		Reload();
		return;
	}
	// The gift box decides whether anything is left to give.
	flow::Show(YouWon, "UIManager's YouWon", false);
	OpenGiftPanel();
}

void UIManager::OpenGiftPanel()
{
	// The gift box's controller takes over from here and ends the flow in
	// GiftPanelNoThanksBtn.
	flow::Show(GiftPanel, "UIManager's GiftPanel", true);
}

void UIManager::GiftPanelNoThanksBtn()
{
	const GameData &keys = GameData::Get();
	engine::KeyValueStore &store = Profile(*this);
	engine::WriteGroup group(store);
	store.SetInt(StoredStartFlag, 0);
	store.SetInt(keys.AllLevelsIndex, SaturatingAdd(LevelIndex, 1));
	store.SetInt(keys.MapIndex, 0);
	// From the map this scene played, not the stored value: the win stored
	// the next map already (ending the gift flow twice must not skip one),
	// and a stored index outside the campaign was played as map 0, so
	// advancing from it would wrap back to map 0 for good.
	store.SetInt(keys.LevelIndex, NextMap(GameManager::Get().LevelIndex));

	if(engine::GameObject *gift = GiftPanel.Get())
		gift->SetActive(false);
	if(StoredAmount(store, keys.AllLevelsIndex, 1) >= LastLevel)
	{
		flow::Show(GameFinishPanel, "UIManager's GameFinishPanel", true);
		return;
	}
	flow::Show(MainMenu, "UIManager's MainMenu", true);
	flow::Show(InGamePanel, "UIManager's InGamePanel", false);
	CancelAllTweens();
	Reload();
}

void UIManager::GameFinish()
{
	Profile(*this).DeleteAll();
	Reload();
}

void UIManager::YouLoseFunc()
{
	Invoke("ShowInsterstial", InterstitialDelay);
	StartRoutine(WaitShowAds());
}

engine::Routine UIManager::WaitShowAds()
{
	co_await engine::Seconds(FailPanelDelay);
	if(IsReadyAds)
	{
		IsReadyAds = false;
		GameFinishAds();
	}
}

void UIManager::GameFinishAds()
{
	IsReadyAds = false;
	flow::Show(FailPanel, "UIManager's FailPanel", true);
	GameManager::Get().GameFail();
}

void UIManager::levelFailNoThanks(bool enable)
{
	if(!enable)
		return;
	flow::Show(FailPanel, "UIManager's FailPanel", false);
	flow::Show(YouLose, "UIManager's YouLose", true);
	// Told, so that its own 9 s check does not show the panel a second time.
	if(GameFinishAnim *finish = GameFinishAnim::Instante.Get())
		finish->IsYouLosePanelActive = true;
}

void UIManager::MainMenuAcive()
{
	engine::KeyValueStore &store = Profile(*this);
	store.SetInt(StoredStartFlag, 0);
	// A lost level pays; leaving through the exit panel does not.
	if(!IsbackToMenu)
		store.SetInt(GameData::Get().TotalCoin, SaturatingAdd(TotalCoinAmount, LossCoins));
	CancelAllTweens();
	flow::Show(YouLose, "UIManager's YouLose", false);
	Reload();
}

void UIManager::BackToMenuFromGame()
{
	GetWorld().SetTimeScale(1.f);
	flow::Show(ExitGamePanel, "UIManager's ExitGamePanel", false);
	flow::Show(InGamePanel, "UIManager's InGamePanel", false);
	IsbackToMenu = true;
	GameManager::Get().CamGotoFirstPos();
}

void UIManager::ExitGame(bool IsExit)
{
	GetWorld().SetTimeScale(IsExit ? 0.f : 1.f);
	flow::Show(ExitGamePanel, "UIManager's ExitGamePanel", IsExit);
}

void UIManager::IsLeaveGame(bool IsLeave)
{
	flow::Show(LeaveGamePanel, "UIManager's LeaveGamePanel", IsLeave);
}

void UIManager::LeaveGame()
{
	// The time first: it is what must not be lost if closing goes wrong.
	StoreLeavingTime();
	engine::Log().info("the player asked to leave the game");
	GetWorld().RequestQuit();
}

void UIManager::OnApplicationFocus(bool hasFocus)
{
	if(!hasFocus)
	{
		StoreLeavingTime();
		return;
	}
	// Nothing shows on a return: the match goes on. The time away is banked
	// now, or the next start would also pay for the play after the return.
	engine::KeyValueStore &store = Profile(*this);
	MyADManager *ads = MyADManager::Instante.Get();
	if(ads && ads->TakeFocusTripToVideo())
		OfflineEarning::DropLeavingTime(store);
	else
		OfflineEarning::BankTimeAway(store, GetWorld().Service<engine::Clock>());
}

void UIManager::StoreLeavingTime()
{
	const engine::Clock &clock = GetWorld().Service<engine::Clock>();
	std::string now = clock.Format(clock.Now());
	engine::Log().debug("left the game at {}", now);
	engine::KeyValueStore &store = Profile(*this);
	store.SetString(GameData::Get().OfflineTime, now);
	store.SetInt(StoredStartFlag, 1);
}

void UIManager::InstertitialAdsShow()
{
	// No interstitial advertisement is shown between levels.
}

void UIManager::ShowInsterstial()
{
	// No interstitial advertisement is shown after a loss.
}

void UIManager::NextlevelTest()
{
	const GameData &keys = GameData::Get();
	engine::KeyValueStore &store = Profile(*this);
	const GameManager &campaign = GameManager::Get();
	int next = campaign.MapIndex + 1;
	store.SetInt(keys.AllLevelsIndex, SaturatingAdd(LevelIndex, 1));
	store.SetInt(keys.MapIndex, next);
	if(next >= LevelsInMap())
	{
		store.SetInt(keys.LevelIndex, NextMap(campaign.LevelIndex));
		store.SetInt(keys.MapIndex, 0);
	}
	store.SetInt(keys.TotalCoin, SaturatingAdd(StoredAmount(store, keys.TotalCoin, 0), DeveloperCoins));
	Reload();
}

void UIManager::previosLevel()
{
	const GameManager &campaign = GameManager::Get();
	if(campaign.LevelIndex <= 0 && campaign.MapIndex <= 0)
	{
		engine::Log().debug("already at the first level of the first map");
		return;
	}
	const GameData &keys = GameData::Get();
	engine::KeyValueStore &store = Profile(*this);
	int previous = campaign.MapIndex - 1;
	// Looked up before anything is stored.
	int lastOfPreviousMap = previous < 0
		? flow::At(campaign.maps, campaign.LevelIndex - 1, "the campaign's maps").LevelCount() - 1 : 0;
	store.SetInt(keys.AllLevelsIndex, SaturatingAdd(LevelIndex, -1));
	store.SetInt(keys.MapIndex, previous);
	if(previous < 0)
	{
		store.SetInt(keys.LevelIndex, campaign.LevelIndex - 1);
		store.SetInt(keys.MapIndex, lastOfPreviousMap);
	}
	Reload();
}
