#pragma once
// Registers the sound and feedback-effect classes with the registry, so
// content can name them (and bind their methods) before code has used them.
// The program calls it once at start, before loading content.

void RegisterAudioClasses();
