#pragma once
// Checks the game's content the way the game's code relies on it, so a bad
// edit is found before a match instead of during one. It loads the whole
// scene into a world that never runs a frame (nothing starts, so nothing
// moves or reads the profile) and then walks it: the controllers, the tuning
// table and the palette against the campaign, every map's levels and views,
// every area's children by index and tag, side order, territories (present,
// convex, neither overlapping nor leaving gaps), every sprite and clip id
// against the files under art/ and sounds/, and every art file (the window's
// icon among them) read as the window reads it, within the art's limits.
//
// Each problem is one line naming the content file, the object path and
// what is wrong, for example
//   campaign/map_03.json: Maps/Map03/Level1/Opponent2: SpawnSoldier.PlayerIndex is 3, expected 2 (its place in Players)
// A file that cannot be loaded gives the loader's own message, which already
// names the file, the path and the field. The game classes must be
// registered first (RegisterGameClasses).

#include <filesystem>
#include <string>
#include <vector>

/// The problems found in the content folder; empty when it is sound.
std::vector<std::string> ValidateContent(const std::filesystem::path &contentDir);
