/*
 * Binds the picture's settings to field names, including worldSize and sortingOrder, which matter
 * only to an image drawn in the world and not on a canvas.
 */
#include "engine/render/Image.h"

namespace engine {

void Image::Describe(ClassBuilder<Image> &b)
{
	b.Field("sprite", &Image::sprite)
		.Field("color", &Image::color)
		.Field("fillAmount", &Image::fillAmount)
		.Field("fillMethod", &Image::fillMethod)
		.Field("fillOrigin", &Image::fillOrigin)
		.Field("fillClockwise", &Image::fillClockwise)
		.Field("raycastTarget", &Image::raycastTarget)
		.Field("preserveAspect", &Image::preserveAspect)
		.Field("worldSize", &Image::worldSize)
		.Field("sortingOrder", &Image::sortingOrder);
}

} // namespace engine
