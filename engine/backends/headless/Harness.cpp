/*
 * Runs a game world on simulated time and plays it by pointer and key. The constructor registers a
 * service of each kind with the world, and Step is the one place where frames advance. The
 * gestures each feed an event to the input and then call Step, so the game meets every change in a
 * frame of its own. World-space gestures become screen pixels first, and Drag and ClickButton are
 * built from the same presses, moves and releases.
 */
#include "engine/backends/headless/Harness.h"

#include "engine/render/Button.h"
#include "engine/render/Camera.h"
#include "engine/render/UIRaycast.h"
#include "engine/render/UIRect.h"

namespace engine {

Harness::Harness() : Harness(Settings{})
{
}

Harness::Harness(const Settings &given)
	: settings(given), frameTime(given.frameTime), store(given.store ? given.store : &memory)
{
	// The world is given the address of this member copy, so a later change through Languages()
	// reaches the same object the game reads.
	languages = settings.languages;
	screen.width = settings.screenWidth;
	screen.height = settings.screenHeight;
	world = std::make_unique<World>();
	world->GetRandom().Seed(settings.seed);
	world->SetService<KeyValueStore>(store);
	// A device from the settings replaces the fake only inside the world: Audio() still returns
	// the harness's own fake, which is then not the registered one. The next three services work
	// alike.
	world->SetService<AudioDevice>(settings.audio ? settings.audio : &audio);
	world->SetService<engine::Vibration>(settings.vibration ? settings.vibration : &vibration);
	world->SetService<engine::Clock>(settings.clock ? settings.clock : &clock);
	world->SetService<NativeBridge>(settings.bridge ? settings.bridge : &bridge);
	world->SetService<NativeMessages>(&messages);
	world->SetService<DeviceLanguages>(&languages);
	world->SetService<Screen>(&screen);
	world->SetService<Physics>(&physics);
	world->SetService<Input>(&input);
	world->AddSystem(physics);
	world->AddSystem(input);
}

Harness::~Harness()
{
	world.reset();
}

void Harness::Step(int frames)
{
	for(int i = 0; i < frames; ++i)
	{
		// Inside the loop, so a message posted during one frame or by the hook is handed over
		// before the next, even within one Step call.
		messages.Deliver(*world);
		world->Step(frameTime);
		if(afterFrame)
			afterFrame();
	}
}

void Harness::RunFor(float seconds)
{
	// Rounds to the nearest frame: at 1/60 s, 0.01 s gives 0.6 + 0.5, cut to 1 frame, while 0.005
	// s gives 0.3 + 0.5, cut to none.
	int frames = static_cast<int>(seconds / frameTime + 0.5f);
	Step(frames);
}

bool Harness::RunUntil(const std::function<bool()> &condition, int maxFrames)
{
	for(int i = 0; i < maxFrames; ++i)
	{
		if(condition())
			return true;
		Step();
	}
	// One more check, since the last frame may have met the condition.
	return condition();
}

Vec2 Harness::WorldToScreen(Vec2 point) const
{
	// Looked up on every call, so each point of a drag is converted with the camera as it stands
	// then.
	Camera *camera = Camera::Main(*world);
	Require(camera != nullptr, "the scene has no camera to aim the pointer with");
	return camera->WorldToScreen(point);
}

void Harness::PressWorld(Vec2 point, int frames)
{
	PressScreen(WorldToScreen(point), frames);
}

void Harness::MoveWorld(Vec2 point, int frames)
{
	MoveScreen(WorldToScreen(point), frames);
}

void Harness::ReleaseWorld(Vec2 point, int frames)
{
	ReleaseScreen(WorldToScreen(point), frames);
}

void Harness::PressScreen(Vec2 point, int frames)
{
	input.PointerDown(point);
	Step(frames);
}

void Harness::MoveScreen(Vec2 point, int frames)
{
	input.PointerMove(point);
	Step(frames);
}

void Harness::ReleaseScreen(Vec2 point, int frames)
{
	input.PointerUp(point);
	Step(frames);
}

void Harness::Drag(const std::vector<Vec2> &worldPath, int framesPerPoint)
{
	Require(!worldPath.empty(), "a drag needs at least one point");
	PressWorld(worldPath.front());
	for(std::size_t i = 1; i < worldPath.size(); ++i)
	{
		// Straight steps, so the finger crosses whatever lies between.
		Vec2 from = worldPath[i - 1];
		Vec2 to = worldPath[i];
		int steps = std::max(1, framesPerPoint);
		// Starts at 1 because the pointer is already at from; with 3 steps it stops at 1/3, 2/3
		// and exactly on to.
		for(int s = 1; s <= steps; ++s)
			MoveWorld(Lerp(from, to, static_cast<float>(s) / static_cast<float>(steps)));
	}
	ReleaseWorld(worldPath.back());
}

void Harness::ClickButton(const std::string &nameOrPath)
{
	// Messages are built by appending: GCC 12 at -O3 warns falsely about
	// "literal" + std::string.
	auto quoted = [](const std::string &text) {
		std::string out(1, '"');
		out.append(text).push_back('"');
		return out;
	};
	GameObject *object = world->Find(nameOrPath);
	if(!object)
		throw GameError(std::string("no object ").append(quoted(nameOrPath)).append(" to click"));
	if(!object->ActiveInHierarchy())
		throw GameError(quoted(object->Path()).append(" is not shown, so it cannot be clicked"));
	UIRect &rect = object->Get<UIRect>();
	Vec2 centre = rect.ScreenRect().Center();
	GameObject *top = RaycastUI(*world, centre);
	Button *button = top ? ButtonUnder(*top) : nullptr;
	// Compares the button's owner rather than the object hit, which may be a different one.
	if(!button || &button->Owner() != object)
	{
		std::string message = quoted(object->Path()).append(" is not the topmost button at its centre");
		if(top)
			message.append(" (").append(quoted(top->Path())).append(" is)");
		else
			message.append(" (nothing takes the pointer there)");
		throw GameError(message);
	}
	PressScreen(centre);
	ReleaseScreen(centre);
}

void Harness::PressKey(Key key)
{
	input.KeyDown(key);
	Step();
	input.KeyUp(key);
	Step();
}

void Harness::SetFocus(bool hasFocus)
{
	world->SendApplicationFocus(hasFocus);
}

void Harness::PostNative(const std::string &object, const std::string &method, const std::string &argument)
{
	messages.Post(object, method, argument);
}

} // namespace engine
