#pragma once
// Lays a UI object's active children out in a row, left to right in
// sibling order, each as wide as its own rect: the strength bar's segments
// stand side by side however wide each side's share makes them. Runs after
// the frame's updates, so widths set in Update are laid out the same frame.

#include "engine/core/GameObject.h"

namespace engine {

class HorizontalLayout : public Component {
public:
	static constexpr const char *ClassName = "HorizontalLayout";
	static void Describe(ClassBuilder<HorizontalLayout> &b);

	/// Canvas units between two children.
	float spacing = 0.f;
	/// Canvas units before the first child.
	float paddingLeft = 0.f;

	/// Places the children now.
	void Layout();

protected:
	void LateUpdate() override { Layout(); }
};

} // namespace engine
