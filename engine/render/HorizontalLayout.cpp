/*
 * Rewrites the anchors, pivot and position of the active children that have a UIRect, leaving no
 * gap for the others.
 */
#include "engine/render/HorizontalLayout.h"

#include "engine/render/UIRect.h"

namespace engine {

void HorizontalLayout::Describe(ClassBuilder<HorizontalLayout> &b)
{
	b.Field("spacing", &HorizontalLayout::spacing).Field("paddingLeft", &HorizontalLayout::paddingLeft);
}

void HorizontalLayout::Layout()
{
	float x = paddingLeft;
	for(const auto &child : Owner().Children())
	{
		if(!child->ActiveSelf())
			continue;
		UIRect *rect = child->TryGet<UIRect>();
		if(!rect)
			continue;
		// Left edge at x, centred vertically in the row.
		rect->anchorMin = {0.f, .5f};
		rect->anchorMax = {0.f, .5f};
		rect->pivot = {0.f, .5f};
		rect->anchoredPosition = {x, 0.f};
		// Widths 100 and 50 with padding 5 and spacing 10 put the left edges at 5 and 115.
		x += rect->sizeDelta.x * child->LocalScale().x + spacing;
	}
}

} // namespace engine
