/*
 * Turns raw pointer and key events into per-frame state, clicks UI buttons and reports the pointer
 * to world objects. Event calls record edges; FrameStep latches them, settles whether the press is
 * the UI's, clicks on release, then runs Report. That order matters, because Report picks no
 * target while the press belongs to the UI.
 */
#include "engine/input/Input.h"

#include "engine/physics/Physics.h"
#include "engine/render/Button.h"
#include "engine/render/Camera.h"
#include "engine/render/UIRaycast.h"

namespace engine {

namespace {

// A canvas that cannot be laid out must not stop the frame: it takes no
// presses, and says so.
GameObject *SafeRaycast(World &world, Vec2 point)
{
	GameObject *hit = nullptr;
	world.GuardObject(nullptr, "UI raycast", [&] { hit = RaycastUI(world, point); });
	return hit;
}

} // namespace

void Input::PointerDown(Vec2 screen)
{
	position = screen;
	// Kept apart from position, which later moves may overwrite before the frame step raycasts the
	// press.
	downPosition = screen;
	down = true;
	downEvent = true;
}

void Input::PointerMove(Vec2 screen)
{
	position = screen;
}

void Input::PointerUp(Vec2 screen)
{
	position = screen;
	if(!down)
		return;
	down = false;
	upEvent = true;
}

void Input::KeyDown(Key key)
{
	KeyState &state = keys[Index(key)];
	// A repeated KeyDown while held raises no new press. Up and down again between two frames
	// gives pressed and released together, with held still true.
	if(!state.held || state.upEvent)
		state.downEvent = true;
	state.held = true;
}

void Input::KeyUp(Key key)
{
	KeyState &state = keys[Index(key)];
	if(state.held)
		state.upEvent = true;
	state.held = false;
}

void Input::FrameStep(World &world)
{
	// A press that began on the UI stays the UI's through its release frame.
	if(!held && !released)
		pressOnUI = false;
	pressed = downEvent;
	released = upEvent;
	held = down;
	downEvent = false;
	upEvent = false;
	for(KeyState &key : keys)
	{
		key.pressed = key.downEvent;
		key.released = key.upEvent;
		key.downEvent = false;
		key.upEvent = false;
	}

	if(pressed)
	{
		GameObject *control = SafeRaycast(world, downPosition);
		// Any control hit claims the press, even one without a button; pressedUI is then null and
		// the release clicks nothing.
		pressOnUI = control != nullptr;
		Button *button = control ? ButtonUnder(*control) : nullptr;
		pressedUI = button ? &button->Owner() : nullptr;
		if(button)
			button->Press();
	}
	if(released && pressOnUI)
		ClickUI(world);
	Report(world);
}

void Input::ClickUI(World &world)
{
	GameObject *pressedButton = pressedUI.Get();
	pressedUI = nullptr;
	if(!pressedButton)
		return;
	GameObject *control = SafeRaycast(world, position);
	Button *button = control ? ButtonUnder(*control) : nullptr;
	// A click needs the release over the button that took the press.
	if(button && &button->Owner() == pressedButton && button->ActiveAndInteractable())
		button->Click();
}

void Input::Report(World &world)
{
	GameObject *target = nullptr;
	// For touch, the release frame still counts as present; the next one has no target, so the
	// exit goes out then.
	bool present = hover || held || pressed || released;
	if(present && !pressOnUI)
		if(Camera *camera = Camera::Main(world))
			if(Physics *physics = world.TryService<Physics>())
			{
				Vec2 point = camera->ScreenToWorld(position);
				if(CircleShape *shape = physics->OverlapPoint(point, pointerLayers & ~(1u << IgnorePointerLayer)))
					target = &shape->Owner();
			}

	GameObject *previous = hovered.Get();
	if(previous != target)
	{
		// Looped by index with the size read afresh, since a handler may add components.
		if(previous)
			for(std::size_t i = 0; i < previous->Components().size(); ++i)
			{
				Component *component = previous->Components()[i].get();
				world.Guard(component, "OnPointerExit", [&] { component->OnPointerExit(); });
			}
		hovered = target;
		if(target)
			for(std::size_t i = 0; i < target->Components().size(); ++i)
			{
				Component *component = target->Components()[i].get();
				world.Guard(component, "OnPointerEnter", [&] { component->OnPointerEnter(); });
			}
	}
	// Handlers may have destroyed or deactivated it; a Ref says so.
	if(GameObject *current = hovered.Get(); current && current->ActiveInHierarchy())
		for(std::size_t i = 0; i < current->Components().size(); ++i)
		{
			Component *component = current->Components()[i].get();
			world.Guard(component, "OnPointerOver", [&] { component->OnPointerOver(); });
		}
}

void Input::SceneUnloading(World &)
{
	// pressOnUI is left alone: a press held through the load stays the UI's, but its release finds
	// no button to click.
	hovered = nullptr;
	pressedUI = nullptr;
}

} // namespace engine
