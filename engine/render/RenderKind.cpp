/*
 * Sorts components into drawing roles by trying casts once per class and keeping the answer in a
 * table shared by all callers. Walks such as the UI hit test static_cast on the answer, so a kind
 * must imply its type.
 */
#include "engine/render/RenderKind.h"

#include "engine/render/Canvas.h"
#include "engine/render/Image.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Text.h"
#include "engine/render/UIRect.h"

#include <unordered_map>

namespace engine {

namespace {

// Nothing but the type is looked at, because the first component of a class settles the kind for
// all later ones.
RenderKind Classify(const Component &component)
{
	if(dynamic_cast<const SpriteRenderer *>(&component))
		return RenderKind::Sprite;
	if(dynamic_cast<const LineRenderer *>(&component))
		return RenderKind::Line;
	if(dynamic_cast<const Image *>(&component))
		return RenderKind::Image;
	if(dynamic_cast<const Text *>(&component))
		return RenderKind::Text;
	if(dynamic_cast<const Canvas *>(&component))
		return RenderKind::Canvas;
	if(dynamic_cast<const UIRect *>(&component))
		return RenderKind::UIRect;
	return RenderKind::Other;
}

} // namespace

RenderKind KindOf(const Component &component)
{
	// Registry entries live as long as the process, so their addresses are
	// stable keys.
	static std::unordered_map<const ClassInfo *, RenderKind> kinds;
	const ClassInfo *info = &component.Info();
	auto it = kinds.find(info);
	if(it == kinds.end())
		it = kinds.emplace(info, Classify(component)).first;
	return it->second;
}

} // namespace engine
