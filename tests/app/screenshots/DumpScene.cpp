/*
 * Rebuilds a drawn frame from its JSON dump, so checks can ask where a component lies in the
 * screenshot and what covers it. The constructor runs in a fixed order: it fits the letterbox,
 * links objects to parents, takes the camera's view, then sorts what was drawn. Later queries only
 * read that state. Bounds sends canvas items through the UI layout and world items through the
 * camera, and both finish in the letterbox's output pixels. DrawnOver joins the sorted list with
 * Bounds.
 */
#include "DumpScene.h"


#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <unordered_map>

namespace shots {

namespace {

// The order matters: components of one object tie in Before, and the stable sort then keeps this
// order, so an object's Text counts as drawn after its Image.
constexpr std::string_view DrawnTypes[] = {"SpriteRenderer", "LineRenderer", "Image", "Text"};

// Antialiased edges reach a pixel past the art.
constexpr float EdgePixels = 1.5f;

engine::Rect Grown(engine::Rect rect, float by)
{
	return {{rect.min.x - by, rect.min.y - by}, {rect.max.x + by, rect.max.y + by}};
}

// A text of nothing but spaces, tabs or line breaks leaves no ink. Other types count as invisible
// at an alpha of .01 or less.
bool DrawsNothing(const nlohmann::json &fields, std::string_view type)
{
	if(type == "Text")
		return fields.at("text").get<std::string>().find_first_not_of(" \t\n") == std::string::npos;
	return ColorOf(fields.at("color")).a <= .01f;
}

} // namespace

// Elements past the second are ignored, so a position with a z can be passed as it is; at() throws
// if there are fewer than two.
engine::Vec2 Vec2Of(const nlohmann::json &value)
{
	return {value.at(0).get<float>(), value.at(1).get<float>()};
}

engine::Color ColorOf(const nlohmann::json &value)
{
	return {value.at(0).get<float>(), value.at(1).get<float>(), value.at(2).get<float>(), value.at(3).get<float>()};
}

DumpScene::DumpScene(nlohmann::json dumped, engine::Vec2 output) : dump(std::move(dumped))
{
	box = engine::Letterbox::Fit(output);
	// The dump is depth first, so an object's parent is the last object seen
	// at its parent's path: a namesake of the parent comes after the whole
	// subtree.
	std::unordered_map<std::string, int> last;
	bool cameraFound = false;
	for(const nlohmann::json &entry : dump.at("objects"))
	{
		Object object;
		object.path = entry.at("path").get<std::string>();
		object.json = &entry;
		if(std::size_t slash = object.path.rfind('/'); slash != std::string::npos)
		{
			auto parent = last.find(object.path.substr(0, slash));
			if(parent != last.end())
				object.parent = parent->second;
		}
		// Count() is this object's own index only until the push_back below. With two siblings at
		// path A, the second overwrites the first here, so the children that follow it link to the
		// second.
		last[object.path] = Count();
		objects.push_back(std::move(object));

		if(!cameraFound && entry.at("tag") == "MainCamera" && entry.at("activeInHierarchy").get<bool>())
			for(const nlohmann::json &component : entry.at("components"))
				if(component.at("type") == "Camera" && component.at("enabled").get<bool>())
				{
					cameraFound = true;
					cameraCentre = Vec2Of(entry.at("position"));
					orthographicSize = component.at("fields").at("orthographicSize").get<float>();
				}
	}
	if(!cameraFound)
		throw std::runtime_error("the dump has no active camera tagged MainCamera");
	// Must come after the loop: finding an item's canvas walks the finished parent links.
	drawables = Drawables();
}

// The scan goes on after a match, because a duplicate path has to throw rather than pick one of
// the two.
int DumpScene::Only(const std::string &path) const
{
	int found = -1;
	for(int i = 0; i < Count(); ++i)
		if(At(i).path == path)
		{
			if(found >= 0)
				throw std::runtime_error("the dump has more than one object at " + path);
			found = i;
		}
	if(found < 0)
		throw std::runtime_error("the dump has no object at " + path);
	return found;
}

std::vector<int> DumpScene::Under(const std::string &path) const
{
	std::vector<int> found;
	for(int i = 0; i < Count(); ++i)
	{
		const std::string &at = At(i).path;
		// The slash test keeps namesakes out: Items/Item1 takes in Items/Item1/Icon but not
		// Items/Item10. No match gives an empty list, not an exception.
		if(at == path || (at.size() > path.size() && at.compare(0, path.size(), path) == 0 && at[path.size()] == '/'))
			found.push_back(i);
	}
	return found;
}

const nlohmann::json *DumpScene::Component(int object, std::string_view type) const
{
	for(const nlohmann::json &component : At(object).json->at("components"))
		if(component.at("type").get<std::string_view>() == type)
			return &component;
	return nullptr;
}

const nlohmann::json &DumpScene::Fields(int object, std::string_view type) const
{
	const nlohmann::json *component = Component(object, type);
	if(!component)
		throw std::runtime_error(At(object).path + " has no " + std::string(type));
	return component->at("fields");
}

bool DumpScene::Drawn(int object, std::string_view type) const
{
	const nlohmann::json *component = Component(object, type);
	if(!component || !component->at("enabled").get<bool>() || !At(object).json->at("activeInHierarchy").get<bool>())
		return false;
	if(type != "Image" && type != "Text")
		return true;
	int canvas = CanvasOf(object);
	// The recursion ends after one step, since the type Canvas returns above. An Image or Text
	// with no canvas depends on its own state alone.
	return canvas < 0 || Drawn(canvas, "Canvas");
}

// The walk starts at the object itself and goes on to the root, so with nested canvases the
// outermost wins.
int DumpScene::CanvasOf(int object) const
{
	int found = -1;
	for(int at = object; at >= 0; at = At(at).parent)
		if(Component(at, "Canvas"))
			found = at;
	return found;
}

engine::CanvasSpace DumpScene::SpaceOf(int canvas) const
{
	const nlohmann::json &fields = Fields(canvas, "Canvas");
	engine::CanvasSpace space;
	// This is the size of the view before letterboxing, so rects laid out in this space still need
	// box.ToOutput.
	space.screen = {static_cast<float>(box.screen.width), static_cast<float>(box.screen.height)};
	space.scale = engine::Canvas::ScaleFactorFor(space.screen, Vec2Of(fields.at("referenceSize")),
		fields.at("match").get<float>());
	return space;
}

// Recurses up to the canvas, then places each rect in its parent's frame on the way back. The
// canvas must be the object or one of its ancestors, or the climb runs past the root. An object
// without a UIRect passes its parent's frame on.
engine::UIFrame DumpScene::FrameOf(int object, int canvas, engine::Vec2 canvasSize) const
{
	if(object == canvas)
		return engine::UIFrame::Root(canvasSize);
	engine::UIFrame parent = FrameOf(At(object).parent, canvas, canvasSize);
	const nlohmann::json *dumped = Component(object, "UIRect");
	if(!dumped)
		return parent;
	const nlohmann::json &fields = dumped->at("fields");
	engine::UIRect rect;
	rect.anchorMin = Vec2Of(fields.at("anchorMin"));
	rect.anchorMax = Vec2Of(fields.at("anchorMax"));
	rect.anchoredPosition = Vec2Of(fields.at("anchoredPosition"));
	rect.sizeDelta = Vec2Of(fields.at("sizeDelta"));
	rect.pivot = Vec2Of(fields.at("pivot"));
	return parent.Place(rect, {1.f, 1.f});
}

engine::Vec2 DumpScene::WorldToPixels(engine::Vec2 world) const
{
	// World units per view pixel: with orthographicSize 5 and a view 1000 high it is .01, so a
	// point 1 unit above the camera lands 100 pixels above the middle. World y grows upwards and
	// pixel y downwards, hence the minus.
	float unit = 2.f * orthographicSize / static_cast<float>(box.screen.height);
	engine::Vec2 view{.5f * static_cast<float>(box.screen.width) + (world.x - cameraCentre.x) / unit,
		.5f * static_cast<float>(box.screen.height) - (world.y - cameraCentre.y) / unit};
	return box.ToOutput(view);
}

float DumpScene::PixelsPerUnit() const
{
	return box.size.y / (2.f * orthographicSize);
}

engine::Rect DumpScene::Bounds(int object, std::string_view type) const
{
	const nlohmann::json &fields = Fields(object, type);
	if(int canvas = CanvasOf(object); canvas >= 0 && (type == "Image" || type == "Text"))
	{
		engine::CanvasSpace space = SpaceOf(canvas);
		engine::Rect view = space.ToScreen(FrameOf(object, canvas, space.Size()).CanvasRect());
		return engine::Rect::FromCorners(box.ToOutput(view.min), box.ToOutput(view.max));
	}
	engine::Vec2 position = Vec2Of(At(object).json->at("position"));
	auto span = [&](engine::Vec2 a, engine::Vec2 b) {
		// The turn of y gives the world's low corner the larger pixel y, so the points are passed
		// as corners, not as min and max.
		return engine::Rect::FromCorners(WorldToPixels(a), WorldToPixels(b));
	};
	if(type == "LineRenderer")
	{
		engine::Vec2 start = Vec2Of(fields.at("start"));
		engine::Vec2 end = Vec2Of(fields.at("end"));
		// Half the width is added on both axes: a line from (0, 0) to (4, 0) of width 1 gives
		// (-.5, -.5) to (4.5, .5). A slanted line gets its whole bounding box.
		float half = .5f * fields.at("width").get<float>();
		return span({std::min(start.x, end.x) - half, std::min(start.y, end.y) - half},
			{std::max(start.x, end.x) + half, std::max(start.y, end.y) + half});
	}
	if(type == "SpriteRenderer" && !fields.at("polygon").empty())
	{
		// Starting from the first point, not from zero, keeps the object's origin out of the box
		// when the polygon lies to one side of it.
		engine::Vec2 low = Vec2Of(fields.at("polygon").at(0));
		engine::Vec2 high = low;
		for(const nlohmann::json &point : fields.at("polygon"))
		{
			engine::Vec2 p = Vec2Of(point);
			low = {std::min(low.x, p.x), std::min(low.y, p.y)};
			high = {std::max(high.x, p.x), std::max(high.y, p.y)};
		}
		return span(position + low, position + high);
	}
	engine::Vec2 size = Vec2Of(fields.at(type == "SpriteRenderer" ? "size" : "worldSize"));
	// A negative size covers the same area as a positive one.
	engine::Vec2 half{.5f * std::fabs(size.x), .5f * std::fabs(size.y)};
	return span(position - half, position + half);
}

std::vector<DumpScene::Drawable> DumpScene::Drawables() const
{
	std::vector<Drawable> drawables;
	for(int i = 0; i < Count(); ++i)
		for(std::string_view type : DrawnTypes)
		{
			if(!Drawn(i, type) || DrawsNothing(Fields(i, type), type))
				continue;
			const nlohmann::json &fields = Fields(i, type);
			int canvas = (type == "Image" || type == "Text") ? CanvasOf(i) : -1;
			Drawable item{i, type, canvas >= 0, 0, 0.f};
			if(item.ui)
				item.order = Fields(canvas, "Canvas").at("sortingOrder").get<int>();
			else
			{
				item.order = fields.at("sortingOrder").get<int>();
				// A line has no single z, so its ends are averaged: 1 and 3 give 2. UI items keep
				// depth 0 and are ordered by canvas and hierarchy.
				item.depth = type == "LineRenderer"
					? .5f * (fields.at("start").at(2).get<float>() + fields.at("end").at(2).get<float>())
					: At(i).json->at("position").at(2).get<float>();
			}
			drawables.push_back(item);
		}
	std::stable_sort(drawables.begin(), drawables.end(), Before);
	return drawables;
}

// Sorts back to front, so a later item may cover an earlier one. At equal order, z 5 comes before
// z 2.
bool DumpScene::Before(const Drawable &a, const Drawable &b)
{
	if(a.ui != b.ui)
		return !a.ui;
	if(a.order != b.order)
		return a.order < b.order;
	if(a.depth != b.depth)
		return a.depth > b.depth;
	return a.object < b.object;
}

std::vector<engine::Rect> DumpScene::DrawnOver(int object, std::string_view type) const
{
	auto own = std::find_if(drawables.begin(), drawables.end(),
		[&](const Drawable &item) { return item.object == object && item.type == type; });
	// A component that was disabled, hidden or invisible is not in the list, so asking about it
	// throws instead of returning an empty cover.
	if(own == drawables.end())
		throw std::runtime_error(At(object).path + " draws no " + std::string(type));
	std::vector<engine::Rect> over;
	for(auto item = own + 1; item != drawables.end(); ++item)
	{
		engine::Rect rect = Bounds(item->object, item->type);
		// A world sprite may be turned (a soldier faces its march): cover the
		// circle it can sweep. Polygons and lines are placed exactly.
		bool placed = item->type == "LineRenderer"
			|| (item->type == "SpriteRenderer" && !Fields(item->object, item->type).at("polygon").empty());
		if(!item->ui && !placed)
		{
			// Half the diagonal is the farthest a corner gets from the centre at any angle: a 6 by
			// 8 sprite reaches 5 pixels each way.
			float reach = .5f * std::hypot(rect.Width(), rect.Height());
			engine::Vec2 centre = rect.Center();
			rect = {{centre.x - reach, centre.y - reach}, {centre.x + reach, centre.y + reach}};
		}
		over.push_back(Grown(rect, EdgePixels));
	}
	return over;
}

} // namespace shots
