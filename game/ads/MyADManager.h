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
// A reward is paid once per request, and only while what asked for it still
// waits: ad libraries do call back twice, late, or after the screen that
// asked has gone. Each video the native layer accepted is noted with the
// scene it was asked for in; its call-back pays when the note is there, the
// scene is the same and the owner still offers it (the win panel is up, the
// offline panel has not paid, the upgrade's video is unused, the rescue is
// still on offer). Anything else is dropped with a warning. A receiver whose
// controller is not there (the shop never opened) ends with the missing
// controller and pays nothing. The native message's string argument carries
// nothing here.
//
// A video takes the screen: on a phone its activity takes the focus, and the
// return from it is no absence. The first focus loss after a video the
// native layer took, and before its reward, is noted as the video's; the
// match flow asks for it on the return (TakeFocusTripToVideo) and then
// counts no time away. The note survives the reload a reward may cause, as
// the return can come after it.
//
// The object is kept across scene reloads, so the native layer always finds
// it by its name; a second copy made by a reload is dropped. It must be a
// root object.

#include "engine/core/Describe.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>

class MyADManager : public engine::Component {
public:
	static constexpr const char *ClassName = "MyADManager";
	static void Describe(engine::ClassBuilder<MyADManager> &b);

	/// The dispatcher kept across reloads, or null.
	static inline engine::Ref<MyADManager> Instante;

	void ShowAdReward(int btnIndex);
	/// Asks the native layer for the video of an action and notes the
	/// request when the layer took it; for callers other than the ad
	/// buttons (the upgrade buttons). Without a dispatcher the video is
	/// still asked for, but nothing is noted and no reward can be paid.
	static void RequestVideo(engine::World &world, const std::string &action);
	/// Whether the last focus loss went to a video; answers once per loss.
	bool TakeFocusTripToVideo() { return std::exchange(focusLostToVideo, false); }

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
	void OnApplicationFocus(bool hasFocus) override;

private:
	void Request(const std::string &action);
	/// Takes the request of a reward that has arrived: true when it was
	/// asked for in this scene and still waits, else logged and false.
	bool Honour(const char *action, bool waiting);

	// Action -> the scene load it was asked in.
	std::map<std::string, std::uint64_t> requests;
	// The scene load in which the native layer last took a video whose
	// reward has not come; none once it came or the focus went to it.
	std::optional<std::uint64_t> videoOut;
	bool focusLostToVideo = false;
};
