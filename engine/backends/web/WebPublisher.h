#pragma once
// LIMITATIONS: the browser build only; one instance (the page calls back
// through a global).
// DEPENDENCIES: Emscripten, the page's overlay (app/web/page/marchlands.js),
// engine_services, engine_core.
//
// The publisher's native layer in the browser, as the desktop stand-in is on
// the desktop: a rewarded video is an overlay of the page with a countdown
// and a close control; watched to the end it posts the reward to the
// dispatcher's object, closed early it pays nothing. While it shows, the
// game is paused as a phone pauses it under an ad activity: the page loop
// asks VideoPlaying() and steps no frame. Service questions are answered
// from the page's configuration; screen hooks go to the console.

#include "engine/core/World.h"
#include "engine/platform/services/NativeBridge.h"
#include "engine/platform/services/NativeMessages.h"

#include <map>
#include <string>

namespace engine {

struct WebPublisherSettings {
	std::string dispatcherObject = "MyADManager";
	/// How long the stand-in video runs, in seconds.
	float videoSeconds = 3.f;
	/// Answers by question method; a question with no entry is answered "-1".
	std::map<std::string, std::string> answers;
};

class WebPublisher : public NativeBridge {
public:
	WebPublisher(World &world, NativeMessages &messages, WebPublisherSettings settings = {});
	~WebPublisher() override;
	WebPublisher(const WebPublisher &) = delete;
	WebPublisher &operator=(const WebPublisher &) = delete;

	bool CallActivity(const std::string &method) override;
	bool CallActivity(const std::string &method, const std::string &a, const std::string &b,
		const std::string &c) override;

	bool VideoPlaying() const { return !playing.empty(); }
	/// The page's answer for the video on screen: watched to the end or closed.
	void VideoEnded(bool watched);

private:
	bool IsReward(const std::string &method) const;

	World &world;
	NativeMessages &messages;
	WebPublisherSettings settings;
	// The reward method of the video on screen; empty when none shows.
	std::string playing;
};

} // namespace engine
