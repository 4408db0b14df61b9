#include "engine/backends/desktop/DesktopPublisher.h"

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/render/Button.h"
#include "engine/render/Canvas.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/render/UIRect.h"

#include <cmath>

namespace engine {

namespace {

// Counts the stand-in video down on real time: the game may be paused
// (time scale 0) while an advertisement plays.
class PublisherVideoScreen : public Component {
public:
	static constexpr const char *ClassName = "PublisherVideoScreen";
	static void Describe(ClassBuilder<PublisherVideoScreen> &b) { b.Field("remaining", &PublisherVideoScreen::remaining); }

	float remaining = 0.f;
	std::string dispatcher;
	std::string method;
	NativeMessages *messages = nullptr;
	Ref<Text> label;

protected:
	void Update() override
	{
		remaining -= GetWorld().GetTime().unscaledDeltaTime;
		if(Text *text = label.Get())
			text->text = "Advertisement  " + std::to_string(static_cast<int>(std::ceil(std::max(0.f, remaining))));
		if(remaining > 0.f)
			return;
		Log().info("publisher: video \"{}\" watched, rewarding", method);
		messages->Post(dispatcher, method, "");
		GetWorld().Destroy(Owner());
	}
};

UIRect &Stretch(GameObject &object)
{
	UIRect &rect = object.AddComponent<UIRect>();
	rect.anchorMin = {0.f, 0.f};
	rect.anchorMax = {1.f, 1.f};
	rect.sizeDelta = {0.f, 0.f};
	return rect;
}

} // namespace

DesktopPublisher::DesktopPublisher(World &world, NativeMessages &messages, DesktopPublisherSettings settings)
	: world(world), messages(messages), settings(std::move(settings))
{
	Register<PublisherVideoScreen>();
}

bool DesktopPublisher::IsReward(const std::string &method) const
{
	GameObject *dispatcher = world.Find(settings.dispatcherObject);
	if(!dispatcher)
		return false;
	for(const auto &component : dispatcher->Components())
		if(const MethodInfo *info = component->Info().FindMethod(method); info && info->receiver)
			return true;
	return false;
}

bool DesktopPublisher::CallActivity(const std::string &method)
{
	if(IsReward(method))
	{
		ShowVideo(method);
		return true;
	}
	Log().info("publisher: \"{}\" (a screen hook or a page; nothing to show on the desktop)", method);
	return true;
}

bool DesktopPublisher::CallActivity(const std::string &method, const std::string &a, const std::string &b,
	const std::string &c)
{
	auto answer = settings.answers.find(method);
	std::string value = answer == settings.answers.end() ? "-1" : answer->second;
	Log().info("publisher: \"{}\" asks for {}.{} (test value \"{}\"): answering \"{}\"", method, a, b, c, value);
	messages.Post(a, b, value);
	return true;
}

void DesktopPublisher::ShowVideo(const std::string &method)
{
	if(video)
	{
		Log().info("publisher: a video is already showing; \"{}\" ignored", method);
		return;
	}
	GameObject &root = world.CreateObject("PublisherVideo");
	root.AddComponent<Canvas>().sortingOrder = 1000;
	GameObject &screen = world.CreateObject("Screen", &root);
	Stretch(screen);
	Image &backdrop = screen.AddComponent<Image>();
	backdrop.color = {.05f, .05f, .08f, .92f};

	GameObject &caption = world.CreateObject("Label", &root);
	UIRect &captionRect = caption.AddComponent<UIRect>();
	captionRect.anchorMin = captionRect.anchorMax = {.5f, .55f};
	captionRect.sizeDelta = {900.f, 160.f};
	Text &text = caption.AddComponent<Text>();
	text.fontSize = 72.f;
	text.color = {1.f, 1.f, 1.f, 1.f};

	GameObject &close = world.CreateObject("Close", &root);
	UIRect &closeRect = close.AddComponent<UIRect>();
	closeRect.anchorMin = closeRect.anchorMax = {.88f, .93f};
	closeRect.sizeDelta = {140.f, 140.f};
	close.AddComponent<Image>().sprite = "icon_close";
	Ref<GameObject> rootRef = &root;
	std::string closed = method;
	close.AddComponent<Button>().AddListener([this, rootRef, closed] {
		Log().info("publisher: video \"{}\" closed early, no reward", closed);
		if(GameObject *object = rootRef.Get())
			world.Destroy(*object);
	});

	PublisherVideoScreen &countdown = root.AddComponent<PublisherVideoScreen>();
	countdown.remaining = settings.videoSeconds;
	countdown.dispatcher = settings.dispatcherObject;
	countdown.method = method;
	countdown.messages = &messages;
	countdown.label = &text;
	video = &root;
	Log().info("publisher: showing a stand-in video for \"{}\"", method);
}

} // namespace engine
