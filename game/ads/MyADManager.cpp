#include "game/ads/MyADManager.h"

#include "game/ads/OpenAD.h"
#include "game/campaign/GameFinishAnim.h"
#include "game/flow/OfflineEarning.h"
#include "game/flow/UIManager.h"
#include "game/shop/GiftBox.h"
#include "game/shop/Shop.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <array>

namespace {

// The gift box's claim needs no video.
constexpr int GiftClaim = 5;

struct Reward {
	/// The activity method, and the receiver of the same name.
	const char *action;
	void (MyADManager::*receiver)(std::string);
};

const std::array<Reward, 10> rewards = {{
	{"PassiveOfflinePanel", &MyADManager::PassiveOfflinePanel},
	{"ShowStartUnitsAds", &MyADManager::ShowStartUnitsAds},
	{"ShowPoduceSpeedAds", &MyADManager::ShowPoduceSpeedAds},
	{"ShowOfflineAds", &MyADManager::ShowOfflineAds},
	{"RewardEarnCoin", &MyADManager::RewardEarnCoin},
	{nullptr, nullptr},
	{"AttackToRivalPlayers", &MyADManager::AttackToRivalPlayers},
	{"RewardPlayerIcon", &MyADManager::RewardPlayerIcon},
	{"RewardSoldierIcon", &MyADManager::RewardSoldierIcon},
	{"RewardColor", &MyADManager::RewardColor},
}};

} // namespace

void MyADManager::Describe(engine::ClassBuilder<MyADManager> &b)
{
	b.Method("ShowAdReward", &MyADManager::ShowAdReward);
	for(const Reward &reward : rewards)
		if(reward.action)
			b.Receiver(reward.action, reward.receiver);
}

void MyADManager::Awake()
{
	GetWorld().KeepAcrossLoads(Owner());
}

void MyADManager::ShowAdReward(int btnIndex)
{
	if(btnIndex == GiftClaim)
	{
		GiftBox::Get().IsGiftGet = true;
		return;
	}
	if(btnIndex < 0 || btnIndex >= static_cast<int>(rewards.size()))
	{
		engine::Log().warn("{}: no reward has index {}", LogName(), btnIndex);
		return;
	}
	const Reward &reward = rewards[static_cast<std::size_t>(btnIndex)];
	// The bridge keeps no call-backs; this one only names the receiver the
	// native layer will call when the video has been watched.
	const engine::Ref<MyADManager> self(this);
	OpenAD::Instance().ADVideo(GetWorld(), reward.action,
		[self, receiver = reward.receiver] { ((*self).*receiver)(std::string()); });
}

void MyADManager::PassiveOfflinePanel(std::string)
{
	OfflineEarning::Get().PassiveOfflinePanel();
}

void MyADManager::ShowStartUnitsAds(std::string)
{
	UIManager::Get().ShowStartUnitsAds();
}

void MyADManager::ShowPoduceSpeedAds(std::string)
{
	UIManager::Get().ShowPoduceSpeedAds();
}

void MyADManager::ShowOfflineAds(std::string)
{
	UIManager::Get().ShowOfflineAds();
}

void MyADManager::RewardEarnCoin(std::string)
{
	UIManager::Get().RewardEarnCoin();
}

void MyADManager::AttackToRivalPlayers(std::string)
{
	GameFinishAnim::Get().AttackToRivalPlayers();
}

void MyADManager::RewardPlayerIcon(std::string)
{
	Shop::Get().RewardPlayerIcon();
}

void MyADManager::RewardSoldierIcon(std::string)
{
	Shop::Get().RewardSoldierIcon();
}

void MyADManager::RewardColor(std::string)
{
	Shop::Get().RewardColor();
}
