#pragma once
// The publisher's native layer as the desktop build has it. On a phone the
// activity around the game shows rewarded videos and answers service
// questions; here this bridge stands in:
//  - a call naming a receiver of the dispatcher object (a rewarded video)
//    shows a stand-in video screen for a few seconds with a close control;
//    watched to the end, it sends the reward message back to the
//    dispatcher's object; closed early, it pays nothing;
//  - a service question (three strings: where to answer, the method to
//    answer with, a test value) is answered from the settings, "-1" (not
//    available) unless the command line gave another answer;
//  - anything else (screen hooks, page openings) is logged.
// Answers travel through NativeMessages like the phone's, so they reach
// only registered receivers.

#include "engine/core/World.h"
#include "engine/platform/services/NativeBridge.h"
#include "engine/platform/services/NativeMessages.h"

#include <map>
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
};

class DesktopPublisher : public NativeBridge {
public:
	DesktopPublisher(World &world, NativeMessages &messages, DesktopPublisherSettings settings = {});

	bool CallActivity(const std::string &method) override;
	bool CallActivity(const std::string &method, const std::string &a, const std::string &b,
		const std::string &c) override;

	/// The stand-in video on screen, or null.
	GameObject *Video() const { return video.Get(); }

private:
	bool IsReward(const std::string &method) const;
	void ShowVideo(const std::string &method);

	World &world;
	NativeMessages &messages;
	DesktopPublisherSettings settings;
	Ref<GameObject> video;
};

} // namespace engine
