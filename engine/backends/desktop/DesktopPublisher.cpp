/*
 * Answers the game's calls to its phone activity on the desktop, where no such activity exists. A
 * call without arguments either opens a full-screen countdown, when a component of the dispatcher
 * object receives a message of that name, or is only logged; a call with three strings is a
 * question, answered at once from the settings. Rewards and answers go back through the same
 * message queue object. The countdown holds the world's time scale at 0 while it lives and gives
 * it back when its object is destroyed, whichever way that happens.
 */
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

// Counts the stand-in video down on real time, with the game paused under it
// as a phone pauses it: nothing the game times (an offer's countdown, the
// match) runs on while the player watches.
class PublisherVideoScreen : public Component {
public:
	static constexpr const char *ClassName = "PublisherVideoScreen";
	static void Describe(ClassBuilder<PublisherVideoScreen> &b) { b.Field("remaining", &PublisherVideoScreen::remaining); }

	float remaining = 0.f;
	std::string dispatcher;
	std::string method;
	NativeMessages *messages = nullptr;
	Ref<Text> label;
	/// The time scale the game gets back when the screen goes.
	float resumeScale = 1.f;

	// Saves the running scale before zeroing it. Call it once per screen: a second call would read
	// the 0 set here and save that as the scale to return to.
	void Pause()
	{
		resumeScale = GetWorld().GetTime().timeScale;
		GetWorld().SetTimeScale(0.f);
	}

protected:
	void Update() override
	{
		// The game may set a scale under the video (its pause panel): that
		// is the one to come back to, and the video still holds it at 0.
		if(float scale = GetWorld().GetTime().timeScale; scale != 0.f)
		{
			resumeScale = scale;
			GetWorld().SetTimeScale(0.f);
		}
		// Unscaled time, because at time scale 0 the scaled step would be 0 and the countdown
		// would never end.
		remaining -= GetWorld().GetTime().unscaledDeltaTime;
		if(Text *text = label.Get())
			text->text = "Advertisement  " + std::to_string(static_cast<int>(std::ceil(std::max(0.f, remaining))));
		if(remaining > 0.f)
			return;
		Log().info("publisher: video \"{}\" watched, rewarding", method);
		// The reward is posted only here, on running out; the close button destroys the same
		// object without passing this line. Destroying the owner then leads to OnDestroy, which
		// restores the scale.
		messages->Post(dispatcher, method, "");
		GetWorld().Destroy(Owner());
	}

	// Watched, closed or torn down by a load: the game goes on.
	void OnDestroy() override { GetWorld().SetTimeScale(resumeScale); }
};

// Anchors on opposite corners with no extra size make the rectangle fill its parent.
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

// Decided from the components on the dispatcher at the time of the call, so the same name can be a
// reward in one scene and not in another. Without a dispatcher nothing counts as a reward.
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

bool DesktopPublisher::Known(const std::set<std::string> &names, const std::string &method, const char *form)
{
	if(names.count(method))
		return true;
	// The insert succeeds only the first time, so each missing method is warned about once. The
	// form is part of the key: a name missing both without arguments and with three strings gets
	// two warnings.
	if(reportedMissing.insert(method + form).second)
		Log().warn("publisher: the activity has no method void {}{}", method, form);
	return false;
}

bool DesktopPublisher::CallActivity(const std::string &method)
{
	if(!Known(settings.methods, method, "()"))
		return false;
	if(IsReward(method))
	{
		ShowVideo(method);
		// True says the activity has the method, even if ShowVideo ignores the call because a
		// video is already up.
		return true;
	}
	Log().info("publisher: \"{}\" (a screen hook or a page; the stand-in has nothing to show for it)", method);
	return true;
}

bool DesktopPublisher::CallActivity(const std::string &method, const std::string &a, const std::string &b,
	const std::string &c)
{
	if(!Known(settings.questions, method, "(String, String, String)"))
		return false;
	auto answer = settings.answers.find(method);
	// A question with no configured answer gets "-1". The reply goes to object a, method b; c is
	// only logged.
	std::string value = answer == settings.answers.end() ? "-1" : answer->second;
	Log().info("publisher: \"{}\" asks for {}.{} (test value \"{}\"): answering \"{}\"", method, a, b, c, value);
	messages.Post(a, b, value);
	return true;
}

void DesktopPublisher::ShowVideo(const std::string &method)
{
	// One video at a time: a second would start under the first one's time scale of 0 and save it
	// as its own.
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
	// The listener keeps a checked reference to the root and its own copy of the name, since the
	// method parameter is a reference that may not outlive this call.
	Ref<GameObject> rootRef = &root;
	std::string closed = method;
	close.AddComponent<Button>().AddListener([this, rootRef, closed] {
		Log().info("publisher: video \"{}\" closed early, no reward", closed);
		if(GameObject *object = rootRef.Get())
			world.Destroy(*object);
	});

	// The countdown sits on the root, so destroying that one object ends the whole screen and
	// brings the time scale back. Its fields are filled before Pause stops the game.
	PublisherVideoScreen &countdown = root.AddComponent<PublisherVideoScreen>();
	countdown.remaining = settings.videoSeconds;
	countdown.dispatcher = settings.dispatcherObject;
	countdown.method = method;
	countdown.messages = &messages;
	countdown.label = &text;
	countdown.Pause();
	video = &root;
	Log().info("publisher: showing a stand-in video for \"{}\"", method);
}

} // namespace engine
