#pragma once
// The publisher's native layer as the desktop build has it. On a phone the
// activity around the game shows rewarded videos and answers service
// questions; here this bridge stands in:
//  - a call naming a receiver of the dispatcher object (a rewarded video)
//    shows a stand-in video screen for a few seconds with a close control;
//    watched to the end, it sends the reward message back to the
//    dispatcher's object; closed early, it pays nothing. While it shows,
//    the game is paused as a phone pauses it under a video: the time scale
//    is 0, and what it was (or what the game set meanwhile) comes back when
//    the screen goes;
//  - a service question (three strings: where to answer, the method to
//    answer with, a test value) is answered from the settings, "-1" (not
//    available) unless the command line gave another answer;
//  - screen hooks and page openings are logged.
// The activity has only the methods the settings list, and answers false to
// any other name, as the JNI bridge does, so a misspelt hook shows on the
// desktop too. Answers travel through NativeMessages like the phone's, so
// they reach only registered receivers. The browser's stand-in is this one
// with the video shown by the page instead (WebPublisher).

#include "engine/core/World.h"
#include "engine/platform/services/NativeBridge.h"
#include "engine/platform/services/NativeMessages.h"

#include <map>
#include <set>
#include <string>

namespace engine {

struct DesktopPublisherSettings {
	/// The scene object whose receivers pay rewards.
	std::string dispatcherObject = "MyADManager";
	/// How long the stand-in video runs, in real seconds.
	float videoSeconds = 3.f;
	/// Answers by question method ("SetEmail", "SetMoreGame", "SetPolicy",
	/// "SetZhuxiao"); a question with no entry is answered "-1".
	std::map<std::string, std::string> answers;
	/// The activity's methods without arguments: the rewarded videos, the
	/// screen hooks and the pages.
	std::set<std::string> methods = {"PassiveOfflinePanel", "ShowStartUnitsAds", "ShowPoduceSpeedAds", "ShowOfflineAds",
		"RewardEarnCoin", "AttackToRivalPlayers", "RewardPlayerIcon", "RewardSoldierIcon", "RewardColor",
		"OpenPlayScene", "OpenPaus", "HomePage", "OpenGameUI", "PlayerDeath", "OpenSet", "OpenQuit", "OpenChapter",
		"OpenWin", "OpenLose", "OpenDifficultySelect", "OpenShop", "MoreGame", "Policy", "Zhuxiao"};
	/// Its methods taking three strings: the service questions.
	std::set<std::string> questions = {"SetEmail", "SetMoreGame", "SetPolicy", "SetZhuxiao"};
};

class DesktopPublisher : public NativeBridge {
public:
	DesktopPublisher(World &world, NativeMessages &messages, DesktopPublisherSettings settings = {});
	~DesktopPublisher() override = default;

	bool CallActivity(const std::string &method) override;
	bool CallActivity(const std::string &method, const std::string &a, const std::string &b,
		const std::string &c) override;

	/// The stand-in video on screen, or null.
	GameObject *Video() const { return video.Get(); }
	/// A video is showing and the game is paused under it; a runner with an
	/// overlay of its own may skip world steps meanwhile.
	virtual bool VideoPlaying() const { return video.Get() != nullptr; }

protected:
	/// Puts the stand-in video for a reward method on screen; the desktop's
	/// is a screen of the world's own, the browser's an overlay of the page.
	virtual void ShowVideo(const std::string &method);
	const DesktopPublisherSettings &Settings() const { return settings; }
	NativeMessages &Messages() { return messages; }

private:
	bool IsReward(const std::string &method) const;
	/// False, logged once per name, when the activity has no such method.
	bool Known(const std::set<std::string> &names, const std::string &method, const char *form);

	World &world;
	NativeMessages &messages;
	DesktopPublisherSettings settings;
	Ref<GameObject> video;
	std::set<std::string> reportedMissing;
};

} // namespace engine
