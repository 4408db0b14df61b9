#pragma once
// What a screenshot must show, asked of the picture with the places and
// colours its own run's dump gives. Each check says what it saw, so a
// failure names the object, the pixels counted and the screenshot.

#include "ShotTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace shots {

/// Per channel, out of 255: scaling and blending move a pixel a little off
/// the colour it was drawn in.
constexpr int Tolerance = 40;

/// The player's palette entry from the dumped ColorManager.
struct PlayerColours {
	engine::Color light;
	engine::Color dark;
	engine::Color bar;
	engine::Color icon;
};
PlayerColours PaletteEntry(const DumpScene &scene, int index);

bool SameColour(engine::Color a, engine::Color b);

/// The text is drawn inside the label's rect: some of its pixels are the
/// text's colour, and not all of them, so letters stand on a background.
::testing::AssertionResult LabelDrawn(const Shot &shot, int object);
/// Every label with text drawn under that path and mostly on the
/// screenshot; returns how many were checked.
int ExpectLabelsDrawn(const Shot &shot, const std::string &path);

/// How many pixel rows the label's letters span, counted from its middle
/// row up and down while a row holds some of the text's colour: the height
/// the player sees, whatever scale the label is drawn at.
int InkHeight(const Shot &shot, int object);

/// The colour most pixels of a rect are near: a fill seen between details.
engine::Color CommonColour(const Picture &picture, engine::Rect rect);
/// The luminance contrast of two colours, 1 (the same) to 21 (black on white).
double Contrast(engine::Color a, engine::Color b);
/// a drawn over b at a's alpha.
engine::Color Blend(engine::Color a, engine::Color b);

bool Overlap(const engine::Rect &a, const engine::Rect &b);

/// What ShowsColour does with the pixels of things drawn over the component.
enum class Over { Skipped, Counted };

/// At least that share of the component's rect is its colour; with
/// Over::Skipped, of the pixels where nothing is drawn over it. Counted
/// suits art under a frame with an open middle, or soldiers that crowd.
::testing::AssertionResult ShowsColour(const Shot &shot, int object, const std::string &type, double share,
	Over over = Over::Skipped, int tolerance = Tolerance);
/// Every plain, opaque, unfilled image under that path shows its colour;
/// returns how many were checked.
int ExpectPlainImagesShown(const Shot &shot, const std::string &path);

/// Every area the player holds in the current level has its territory
/// filled with a shade of the player's palette entry (index 0, a fresh
/// profile's), and the screenshot shows that fill wherever nothing stands
/// on it.
void ExpectPlayerTerritory(const Shot &shot);

} // namespace shots
