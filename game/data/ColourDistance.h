#pragma once
// How far apart two colours look: CIEDE2000 on CIELAB under the D65 white,
// from sRGB colours as the game stores them. About 1 is the smallest
// difference seen side by side, 10 two shades of one colour, and from about
// 20 two colours a player names apart when they are not side by side, as
// two sides' areas across a map. The content checks hold every pair of
// sides that can meet on a level to a minimum (ContentChecksColours.cpp).

#include "engine/core/Math.h"

struct Lab {
	double L = 0.;
	double a = 0.;
	double b = 0.;
};

/// An sRGB colour (0..1 a channel, alpha ignored) in CIELAB, D65.
Lab ToLab(engine::Color colour);
/// The CIEDE2000 difference, with the usual weights kL = kC = kH = 1.
double Ciede2000(const Lab &first, const Lab &second);
double Ciede2000(engine::Color first, engine::Color second);
