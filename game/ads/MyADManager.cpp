#include "game/ads/MyADManager.h"

#include "game/ads/OpenAD.h"
#include "game/campaign/GameFinishAnim.h"
#include "game/flow/OfflineEarning.h"
#include "game/flow/UIManager.h"
#include "game/shop/GiftBox.h"
#include "game/shop/Shop.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <algorithm>
#include <array>

namespace {

// The gift box's claim needs no video.
constexpr int GiftClaim = 5;

struct Reward {
	/// The activity method, and the receiver of the same name.
	const char *action;
	void (MyADManager::*receiver)(std::string);
};

// The position is the index that ShowAdReward takes, so the order must not change. The empty entry
// at 5 keeps the later rewards at 6 to 9; code that walks the table has to test action for null
// first.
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
	// Registering from the same table keeps the receiver names equal to the video names.
	for(const Reward &reward : rewards)
		if(reward.action)
			b.Receiver(reward.action, reward.receiver);
}

void MyADManager::Awake()
{
	GetWorld().KeepAcrossLoads(Owner());
	Instante = this;
}

void MyADManager::RequestVideo(engine::World &world, const std::string &action)
{
	// A dispatcher that belongs to another world does not count, because its requests and load
	// count concern that world.
	if(MyADManager *ads = Instante.Get(); ads && &ads->GetWorld() == &world)
		ads->Request(action);
	else
	{
		// Nothing could pay it here, but the native layer still hears of it.
		OpenAD::Instance().ADVideo(world, action, [] {});
	}
}

void MyADManager::Request(const std::string &action)
{
	auto reward = std::find_if(rewards.begin(), rewards.end(),
		[&](const Reward &entry) { return entry.action && action == entry.action; });
	if(reward == rewards.end())
	{
		engine::Log().warn("{}: no reward is paid for a video \"{}\"", LogName(), action);
		return;
	}
	// The bridge keeps no call-backs; this one only names the receiver the
	// native layer will call when the video has been watched.
	const engine::Ref<MyADManager> self(this);
	if(OpenAD::Instance().ADVideo(GetWorld(), action,
		   [self, receiver = reward->receiver] { ((*self).*receiver)(std::string()); }))
	{
		requests[action] = GetWorld().LoadCount();
		videoOut = GetWorld().LoadCount();
	}
}

void MyADManager::OnApplicationFocus(bool hasFocus)
{
	// A video closed early sends no call-back: only one asked for in this
	// scene can own a focus loss, and only the first one after it.
	if(!hasFocus && videoOut == GetWorld().LoadCount())
		focusLostToVideo = true;
	if(!hasFocus)
		videoOut.reset();
}

bool MyADManager::Honour(const char *action, bool waiting)
{
	// The video is over; a later focus loss is the player's own.
	videoOut.reset();
	auto request = requests.find(action);
	if(request == requests.end())
	{
		engine::Log().warn("{}: reward \"{}\" dropped: no video was asked for", LogName(), action);
		return false;
	}
	const bool sameScene = request->second == GetWorld().LoadCount();
	requests.erase(request);
	if(!sameScene)
	{
		engine::Log().warn("{}: reward \"{}\" dropped: it was asked for before the scene was reloaded", LogName(),
			action);
		return false;
	}
	if(!waiting)
	{
		engine::Log().warn("{}: reward \"{}\" dropped: what asked for it no longer waits", LogName(), action);
		return false;
	}
	return true;
}

void MyADManager::ShowAdReward(int btnIndex)
{
	// Handled before the table is read, since entry 5 has no action to pass to Request. No note is
	// made either.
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
	// Index 6, for example, requests "AttackToRivalPlayers".
	Request(rewards[static_cast<std::size_t>(btnIndex)].action);
}

void MyADManager::PassiveOfflinePanel(std::string)
{
	OfflineEarning *panel = OfflineEarning::Instante.Get();
	// The waiting state is read before Honour runs, and a missing panel counts as not waiting.
	// Honour returns true only with a panel present, so the call below needs no null test of its
	// own.
	if(Honour("PassiveOfflinePanel", panel && panel->RewardWaiting()))
		panel->PassiveOfflinePanel();
}

void MyADManager::ShowStartUnitsAds(std::string)
{
	UIManager *ui = UIManager::Instante.Get();
	// The action name is passed on because the three upgrade videos share one controller, which is
	// asked about each separately.
	if(Honour("ShowStartUnitsAds", ui && ui->UpgradeVideoWaiting("ShowStartUnitsAds")))
		ui->ShowStartUnitsAds();
}

void MyADManager::ShowPoduceSpeedAds(std::string)
{
	UIManager *ui = UIManager::Instante.Get();
	if(Honour("ShowPoduceSpeedAds", ui && ui->UpgradeVideoWaiting("ShowPoduceSpeedAds")))
		ui->ShowPoduceSpeedAds();
}

void MyADManager::ShowOfflineAds(std::string)
{
	UIManager *ui = UIManager::Instante.Get();
	if(Honour("ShowOfflineAds", ui && ui->UpgradeVideoWaiting("ShowOfflineAds")))
		ui->ShowOfflineAds();
}

void MyADManager::RewardEarnCoin(std::string)
{
	UIManager *ui = UIManager::Instante.Get();
	if(Honour("RewardEarnCoin", ui && ui->WinRewardWaiting()))
		ui->RewardEarnCoin();
}

void MyADManager::AttackToRivalPlayers(std::string)
{
	GameFinishAnim *finish = GameFinishAnim::Instante.Get();
	if(Honour("AttackToRivalPlayers", finish && finish->RescueWaiting()))
		finish->AttackToRivalPlayers();
}

// The shop pays the item it recorded when the video was asked for; a shop
// that is not there ends the call with its own message.
void MyADManager::RewardPlayerIcon(std::string)
{
	// Passing true leaves the note and the scene load as the only conditions checked here.
	if(Honour("RewardPlayerIcon", true))
		Shop::Get().RewardPlayerIcon();
}

void MyADManager::RewardSoldierIcon(std::string)
{
	if(Honour("RewardSoldierIcon", true))
		Shop::Get().RewardSoldierIcon();
}

void MyADManager::RewardColor(std::string)
{
	if(Honour("RewardColor", true))
		Shop::Get().RewardColor();
}
