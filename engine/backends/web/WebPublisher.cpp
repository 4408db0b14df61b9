/*
 * Shows a rewarded video through the page and pays the reward once the page reports back.
 * ShowVideo stores the method name and calls the page's script. march_video_ended later finds the
 * instance through the global pointer and passes the answer to VideoEnded, which posts the stored
 * method as a message if the video was watched.
 */
#include "engine/backends/web/WebPublisher.h"

#include "engine/core/Log.h"

#include <emscripten.h>

namespace engine {

namespace {

WebPublisher *current = nullptr;

} // namespace

WebPublisher::WebPublisher(World &world, NativeMessages &messages, DesktopPublisherSettings settings)
	: DesktopPublisher(world, messages, std::move(settings))
{
	current = this;
}

WebPublisher::~WebPublisher()
{
	if(current == this)
		current = nullptr;
}

void WebPublisher::ShowVideo(const std::string &method)
{
	if(VideoPlaying())
	{
		Log().info("publisher: a video is already showing; \"{}\" ignored", method);
		return;
	}
	playing = method;
	Log().info("publisher: showing a stand-in video for \"{}\"", method);
	// clang-format off
	EM_ASM({ Module.marchShowVideo($0); }, static_cast<double>(Settings().videoSeconds));
	// clang-format on
}

void WebPublisher::VideoEnded(bool watched)
{
	if(!VideoPlaying())
	{
		Log().warn("publisher: the page ended a video that was not showing; ignored");
		return;
	}
	std::string method = std::move(playing);
	// A moved-from string has no guaranteed content, and VideoPlaying tests for emptiness, so it
	// is cleared explicitly.
	playing.clear();
	if(!watched)
	{
		Log().info("publisher: video \"{}\" closed early, no reward", method);
		return;
	}
	Log().info("publisher: video \"{}\" watched, rewarding", method);
	Messages().Post(Settings().dispatcherObject, method, "");
}

} // namespace engine

extern "C" EMSCRIPTEN_KEEPALIVE void march_video_ended(int watched)
{
	if(engine::WebPublisher *publisher = engine::current)
		publisher->VideoEnded(watched != 0);
}
