#include "engine/backends/web/WebPublisher.h"

#include "engine/core/Log.h"
#include "engine/core/Registry.h"

#include <emscripten.h>

namespace engine {

namespace {

WebPublisher *current = nullptr;

} // namespace

WebPublisher::WebPublisher(World &world, NativeMessages &messages, WebPublisherSettings settings)
	: world(world), messages(messages), settings(std::move(settings))
{
	current = this;
}

WebPublisher::~WebPublisher()
{
	if(current == this)
		current = nullptr;
}

bool WebPublisher::IsReward(const std::string &method) const
{
	GameObject *dispatcher = world.Find(settings.dispatcherObject);
	if(!dispatcher)
		return false;
	for(const auto &component : dispatcher->Components())
		if(const MethodInfo *info = component->Info().FindMethod(method); info && info->receiver)
			return true;
	return false;
}

bool WebPublisher::CallActivity(const std::string &method)
{
	if(!IsReward(method))
	{
		Log().info("publisher: \"{}\" (a screen hook or a page; nothing to show in the browser)", method);
		return true;
	}
	if(VideoPlaying())
	{
		Log().info("publisher: a video is already showing; \"{}\" ignored", method);
		return true;
	}
	playing = method;
	Log().info("publisher: showing a stand-in video for \"{}\"", method);
	// clang-format off
	EM_ASM({ Module.marchShowVideo($0); }, static_cast<double>(settings.videoSeconds));
	// clang-format on
	return true;
}

bool WebPublisher::CallActivity(const std::string &method, const std::string &a, const std::string &b,
	const std::string &c)
{
	auto answer = settings.answers.find(method);
	std::string value = answer == settings.answers.end() ? "-1" : answer->second;
	Log().info("publisher: \"{}\" asks for {}.{} (test value \"{}\"): answering \"{}\"", method, a, b, c, value);
	messages.Post(a, b, value);
	return true;
}

void WebPublisher::VideoEnded(bool watched)
{
	if(!VideoPlaying())
	{
		Log().warn("publisher: the page ended a video that was not showing; ignored");
		return;
	}
	std::string method = std::move(playing);
	playing.clear();
	if(!watched)
	{
		Log().info("publisher: video \"{}\" closed early, no reward", method);
		return;
	}
	Log().info("publisher: video \"{}\" watched, rewarding", method);
	messages.Post(settings.dispatcherObject, method, "");
}

} // namespace engine

extern "C" EMSCRIPTEN_KEEPALIVE void march_video_ended(int watched)
{
	if(engine::WebPublisher *publisher = engine::current)
		publisher->VideoEnded(watched != 0);
}
