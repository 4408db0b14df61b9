#pragma once
// LIMITATIONS: the browser build only; one instance (the page calls back
// through a global).
// DEPENDENCIES: Emscripten, the page's overlay (app/web/page/page.js),
// engine_desktop, engine_services, engine_core.
//
// The publisher's native layer in the browser: the desktop stand-in (the
// same activity methods, answers and logging), with the rewarded video shown
// by the page as an overlay with a countdown and a close control. Watched to
// the end it posts the reward to the dispatcher's object; closed early it
// pays nothing. While it shows, the game is paused as a phone pauses it
// under an ad activity: the page loop asks VideoPlaying() and steps no frame.

#include "engine/backends/desktop/DesktopPublisher.h"

#include <string>

namespace engine {

class WebPublisher : public DesktopPublisher {
public:
	WebPublisher(World &world, NativeMessages &messages, DesktopPublisherSettings settings = {});
	~WebPublisher() override;
	WebPublisher(const WebPublisher &) = delete;
	WebPublisher &operator=(const WebPublisher &) = delete;

	bool VideoPlaying() const override { return !playing.empty(); }
	/// The page's answer for the video on screen: watched to the end or closed.
	void VideoEnded(bool watched);

protected:
	void ShowVideo(const std::string &method) override;

private:
	// The reward method of the video on screen; empty when none shows.
	std::string playing;
};

} // namespace engine
