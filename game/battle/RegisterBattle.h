#pragma once
// Registers the battle and control classes (areas, soldiers, contact
// circles, neutral areas, the drag gesture, selection, opponents, levels)
// with the registry, so content can name them before code has used them.
// The program calls it once at start, before loading content.

void RegisterBattleClasses();
