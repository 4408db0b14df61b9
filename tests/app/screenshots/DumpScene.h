#pragma once
// The program's state dump, read back as the scene that was on the screen:
// which objects there were, what they drew, and where on the screenshot it
// landed. The UI is laid out with the engine's own rect rules from the
// dumped rect fields; world points go through the dumped main camera; both
// end in pixels of the screenshot through the letterbox that fits the view
// in it. The dump carries no local scale or rotation, so this reads every
// object as unscaled and unturned: a check that needs more picks its
// moment after the tweens are done.
//
//   DumpScene scene(dump, {540.f, 960.f});
//   engine::Rect title = scene.Bounds(scene.Only("Canvas/ShopPanel/Header/Title"), "Text");

#include "engine/backends/sdl/Letterbox.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/UIRect.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace shots {

engine::Vec2 Vec2Of(const nlohmann::json &value);
engine::Color ColorOf(const nlohmann::json &value);

class DumpScene {
public:
	struct Object {
		std::string path;
		/// -1 for a root.
		int parent = -1;
		const nlohmann::json *json = nullptr;
	};

	/// output: the screenshot's size in pixels. Throws std::runtime_error
	/// when the dump has no main camera or no canvas to lay the UI out on.
	DumpScene(nlohmann::json dump, engine::Vec2 output);
	// Objects point into the dump it holds.
	DumpScene(const DumpScene &) = delete;
	DumpScene &operator=(const DumpScene &) = delete;

	int Count() const { return static_cast<int>(objects.size()); }
	const Object &At(int object) const { return objects[static_cast<std::size_t>(object)]; }
	/// The one object at that path; throws naming the path when there is none
	/// or more than one.
	int Only(const std::string &path) const;
	/// The objects at the path and under it, in hierarchy order.
	std::vector<int> Under(const std::string &path) const;

	/// The object's first component of that type, or null.
	const nlohmann::json *Component(int object, std::string_view type) const;
	/// The component's fields; throws naming the object when it has none of
	/// that type.
	const nlohmann::json &Fields(int object, std::string_view type) const;
	/// Enabled, its object active in the hierarchy and, on the UI, its canvas
	/// shown: what the frame drew.
	bool Drawn(int object, std::string_view type) const;
	bool OnCanvas(int object) const { return CanvasOf(object) >= 0; }

	/// Where the object's component of that type (Image, Text, SpriteRenderer,
	/// LineRenderer) lands on the screenshot.
	engine::Rect Bounds(int object, std::string_view type) const;
	/// The screenshot's pixel of a world point.
	engine::Vec2 WorldToPixels(engine::Vec2 world) const;
	float PixelsPerUnit() const;
	/// Everything drawn after that component, as rects a little larger than
	/// what it covers: the pixels where the component may be hidden.
	std::vector<engine::Rect> DrawnOver(int object, std::string_view type) const;

private:
	struct Drawable {
		int object;
		std::string_view type;
		/// World items first, by sortingOrder, then farther z first; the UI
		/// by its canvas's order; the hierarchy last.
		bool ui;
		int order;
		float depth;
	};

	int CanvasOf(int object) const;
	engine::UIFrame FrameOf(int object, int canvas, engine::Vec2 canvasSize) const;
	engine::CanvasSpace SpaceOf(int canvas) const;
	std::vector<Drawable> Drawables() const;
	static bool Before(const Drawable &a, const Drawable &b);

	nlohmann::json dump;
	std::vector<Object> objects;
	engine::Letterbox box;
	engine::Vec2 cameraCentre;
	float orthographicSize = 5.f;
	/// In the order the frame drew them.
	std::vector<Drawable> drawables;
};

} // namespace shots
