#pragma once
// A JSON snapshot of a world, for black-box checks of a headless run: every
// object (templates excluded) in hierarchy order with its path, own and
// effective active flags, tag, layer, world position, and each component
// with every field its class registers. Label texts are fields of their
// component, so they appear too.
//
// "time" is scaled game time, "unscaledTime" the clock a pause does not stop.
//
//   {"frame": 600, "time": 10.0, "unscaledTime": 10.0, "objects": [
//     {"path": "Level/A", "active": true, "activeInHierarchy": true, "tag": "Player",
//      "layer": 8, "position": [1, 2, 0],
//      "components": [{"type": "SpawnSoldier", "enabled": true, "fields": {...}}]}]}

#include "engine/core/World.h"

#include <nlohmann/json.hpp>

namespace engine {

nlohmann::json DumpWorld(const World &world);

} // namespace engine
