/*
 * Binds the label's settings to field names, with fontSize for canvas labels and worldHeight and
 * worldSize for world ones.
 */
#include "engine/render/Text.h"

namespace engine {

void Text::Describe(ClassBuilder<Text> &b)
{
	b.Field("text", &Text::text)
		.Field("fontSize", &Text::fontSize)
		.Field("color", &Text::color)
		.Field("alignment", &Text::alignment)
		.Field("bold", &Text::bold)
		.Field("worldHeight", &Text::worldHeight)
		.Field("worldSize", &Text::worldSize)
		.Field("sortingOrder", &Text::sortingOrder);
}

} // namespace engine
