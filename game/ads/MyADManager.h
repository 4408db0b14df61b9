#pragma once
// The rewarded-advertisement dispatcher. The ad buttons call ShowAdReward
// with their reward index; it asks the native layer for the video named
// after the reward. Once the player has watched it, the native layer calls
// the receiver of the same name on this object, which pays the reward
// through the controller that owns it:
//
//   0 PassiveOfflinePanel   offline earnings, multiplied
//   1 ShowStartUnitsAds     a free start-units level
//   2 ShowPoduceSpeedAds    a free production-speed level
//   3 ShowOfflineAds        a free offline-earnings level
//   4 RewardEarnCoin        three times the level's coins
//   5 (no video)            the gift box's item is claimed at once
//   6 AttackToRivalPlayers  the rescue of a lost level
//   7 RewardPlayerIcon      the recorded player icon
//   8 RewardSoldierIcon     the recorded soldier icon
//   9 RewardColor           the recorded colour
//
// A reward is paid once per call-back, whether or not it was asked for in
// this scene: no request is remembered. A receiver whose controller is not
// there (the shop never opened) ends with the missing controller and pays
// nothing. The native message's string argument carries nothing here.
//
// The object is kept across scene reloads, so the native layer always finds
// it by its name; a second copy made by a reload is dropped. It must be a
// root object.

#include "engine/core/Describe.h"

#include <string>

class MyADManager : public engine::Component {
public:
	static constexpr const char *ClassName = "MyADManager";
	static void Describe(engine::ClassBuilder<MyADManager> &b);

	void ShowAdReward(int btnIndex);

	// The receivers, one per rewarded video.
	void PassiveOfflinePanel(std::string unused);
	void ShowStartUnitsAds(std::string unused);
	void ShowPoduceSpeedAds(std::string unused);
	void ShowOfflineAds(std::string unused);
	void RewardEarnCoin(std::string unused);
	void AttackToRivalPlayers(std::string unused);
	void RewardPlayerIcon(std::string unused);
	void RewardSoldierIcon(std::string unused);
	void RewardColor(std::string unused);

protected:
	void Awake() override;
};
