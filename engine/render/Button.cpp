#include "engine/render/Button.h"

#include "engine/core/World.h"

#include <string>

namespace engine {

void Button::Describe(ClassBuilder<Button> &b)
{
	b.Field("interactable", &Button::interactable)
		.Field("onClick", &Button::onClick)
		.Field("onPress", &Button::onPress);
}

Button::Button(const Button &other) : Component(other), interactable(other.interactable), onClick(other.onClick),
	onPress(other.onPress)
{
}

bool Button::ActiveAndInteractable() const
{
	return interactable && Enabled() && Owner().ActiveInHierarchy();
}

void Button::Press()
{
	if(!ActiveAndInteractable())
		return;
	World &world = GetWorld();
	std::size_t bindingCount = onPress.size();
	for(std::size_t i = 0; i < bindingCount && i < onPress.size(); ++i)
	{
		Binding binding = onPress[i];
		std::string what = "onPress " + binding.component + "." + binding.method;
		world.Guard(this, what.c_str(), [&] { binding.Invoke(); });
	}
}

void Button::Click()
{
	if(!ActiveAndInteractable())
		return;
	World &world = GetWorld();
	// Each call works on a copy: a handler may change either list (close a
	// menu that rebinds its buttons) while it runs. Entries added during the
	// click wait for the next one.
	std::size_t bindingCount = onClick.size();
	for(std::size_t i = 0; i < bindingCount && i < onClick.size(); ++i)
	{
		Binding binding = onClick[i];
		std::string what = "onClick " + binding.component + "." + binding.method;
		world.Guard(this, what.c_str(), [&] { binding.Invoke(); });
	}
	std::size_t listenerCount = listeners.size();
	for(std::size_t i = 0; i < listenerCount && i < listeners.size(); ++i)
	{
		std::function<void()> listener = listeners[i];
		world.Guard(this, "click listener", [&] { listener(); });
	}
}

} // namespace engine
