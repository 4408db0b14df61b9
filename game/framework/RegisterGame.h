#pragma once
// Registers every class the content may name: the engine's components and
// the game's controllers. Call once before loading content.

void RegisterGameClasses();
