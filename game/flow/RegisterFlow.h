#pragma once
// Registers the match-flow and world-map classes (UIManager, OfflineEarning,
// GameManager) with the registry, so content can name them and bind their
// methods before code has used them. The program calls it once at start,
// before loading content.

void RegisterFlowClasses();
