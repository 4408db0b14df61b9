/*
 * Binds the stroke's two ends, width, colour and order to field names, one for each data member.
 */
#include "engine/render/LineRenderer.h"

namespace engine {

void LineRenderer::Describe(ClassBuilder<LineRenderer> &b)
{
	b.Field("start", &LineRenderer::start)
		.Field("end", &LineRenderer::end)
		.Field("width", &LineRenderer::width)
		.Field("color", &LineRenderer::color)
		.Field("sortingOrder", &LineRenderer::sortingOrder);
}

} // namespace engine
