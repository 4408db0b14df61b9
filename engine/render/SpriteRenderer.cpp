/*
 * Binds the sprite's settings to field names; tint and material colour are two separate fields,
 * multiplied only when the draw colour is asked for.
 */
#include "engine/render/SpriteRenderer.h"

namespace engine {

void SpriteRenderer::Describe(ClassBuilder<SpriteRenderer> &b)
{
	b.Field("sprite", &SpriteRenderer::sprite)
		.Field("color", &SpriteRenderer::color)
		.Field("materialColor", &SpriteRenderer::materialColor)
		.Field("sortingOrder", &SpriteRenderer::sortingOrder)
		.Field("size", &SpriteRenderer::size)
		.Field("flipX", &SpriteRenderer::flipX)
		.Field("polygon", &SpriteRenderer::polygon);
}

} // namespace engine
