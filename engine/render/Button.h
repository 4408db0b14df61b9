#pragma once
// A control that does something when tapped. The input system presses it
// when a press lands on it (see RaycastUI and ButtonUnder), and clicks it
// when that press is released over it; code and tests may call Press and
// Click directly. Feedback belongs to the press (onPress: a pulse and a
// sound the finger feels at once), the action to the click, so a finger
// that slides off before lifting still cancels the action.
//
// What a click does comes from two lists: onClick, bindings written in the
// content ({"target": "UIManager", "component": "UIManager", "method":
// "StartGame"}) and checked when the content is read, then listeners added
// from code with AddListener. Each runs on its own guard, so one that fails
// is logged with the button named and the rest still run.
//
// A copy (a prefab instance) keeps the bindings, remapped into the copy,
// but not the listeners: they belong to the code that added them.

#include "engine/core/Binding.h"
#include "engine/core/GameObject.h"

#include <functional>
#include <vector>

namespace engine {

class Button : public Component {
public:
	static constexpr const char *ClassName = "Button";
	static void Describe(ClassBuilder<Button> &b);

	Button() = default;
	Button(const Button &other);

	/// A button that is not interactable ignores clicks (it may still be
	/// shown greyed, and it still takes presses away from the map).
	bool interactable = true;
	/// Run in order on each click, before the listeners.
	std::vector<Binding> onClick;
	/// Run in order when a press lands on the button, before any release.
	std::vector<Binding> onPress;

	/// Runs on each click after the bindings, in the order added.
	void AddListener(std::function<void()> listener) { listeners.push_back(std::move(listener)); }
	void RemoveAllListeners() { listeners.clear(); }
	std::size_t ListenerCount() const { return listeners.size(); }

	/// Interactable, enabled, and the object is active in the hierarchy.
	bool ActiveAndInteractable() const;
	/// Runs the bindings then the listeners, unless the button is not
	/// active and interactable.
	void Click();
	/// Runs the onPress bindings, unless the button is not active and
	/// interactable.
	void Press();

private:
	std::vector<std::function<void()>> listeners;
};

} // namespace engine
