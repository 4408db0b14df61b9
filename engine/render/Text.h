#pragma once
// A label. On a UI object it is laid out inside the object's UIRect with
// fontSize in canvas units; on a world object without a UIRect (the soldier
// count under an area) it is drawn at the object's world position, each
// line worldHeight world units tall, aligned inside a box worldSize across,
// so it stays the same size on the map however the screen is shaped.
//
// The text is UTF-8 and may mix scripts ("关卡 3"); shaping, wrapping and
// the font belong to the backend, which gets the text as it is.

#include "engine/core/GameObject.h"
#include "engine/render/RenderTypes.h"

#include <string>

namespace engine {

enum class TextAlignment { Left, Center, Right };
template <>
struct EnumRange<TextAlignment> {
	static constexpr int First = 0, Last = 2;
};

class Text : public Component {
public:
	static constexpr const char *ClassName = "Text";
	static void Describe(ClassBuilder<Text> &b);

	/// UTF-8; "\n" breaks lines.
	std::string text;
	/// Canvas units per line on a UI object, e.g. 48.
	float fontSize = 40.f;
	Color color;
	TextAlignment alignment = TextAlignment::Center;
	bool bold = false;
	/// World units per line on a world object, e.g. 0.4.
	float worldHeight = .4f;
	/// World units of the box a world label aligns in, centred on the
	/// object; the object's scale applies on top.
	Vec2 worldSize{2.f, .4f};
	/// For a label on a world object: drawn with the world's sprites by
	/// this order. UI labels draw in hierarchy order.
	int sortingOrder = 0;

	/// Enabled, and the object is active in the hierarchy.
	bool Visible() const { return Shown(*this); }
};

} // namespace engine
