/*
 * Makes one Register call per component class, nine in all; a class added to the renderer needs
 * its own line here, or content cannot name it until code has used it.
 */
#include "engine/render/RenderClasses.h"

#include "engine/render/Button.h"
#include "engine/render/HorizontalLayout.h"
#include "engine/render/Camera.h"
#include "engine/render/Canvas.h"
#include "engine/render/Image.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Text.h"
#include "engine/render/UIRect.h"

namespace engine {

void RegisterRenderClasses()
{
	Register<SpriteRenderer>();
	Register<HorizontalLayout>();
	Register<LineRenderer>();
	Register<Camera>();
	Register<Canvas>();
	Register<UIRect>();
	Register<Image>();
	Register<Text>();
	Register<Button>();
}

} // namespace engine
