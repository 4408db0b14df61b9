#pragma once
// Registers every render component class with the registry, so content can
// name them ("SpriteRenderer", "Button", ...) before any code has used them.
// The program calls it once at start, before loading content.

namespace engine {

void RegisterRenderClasses();

} // namespace engine
