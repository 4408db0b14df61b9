// CIEDE2000 against the published test pairs of Sharma, Wu and Dalal (2005),
// which walk through the formula's traps: the hue mean across 0 degrees, a
// grey against a colour, the blue region's rotation term; and sRGB to CIELAB
// at known colours.
#include "game/data/ColourDistance.h"

#include <gtest/gtest.h>

namespace {

struct Pair {
	Lab first;
	Lab second;
	double expected;
};

const Pair SharmaPairs[] = {
	{{50., 2.6772, -79.7751}, {50., 0., -82.7485}, 2.0425},
	{{50., -1.3802, -84.2814}, {50., 0., -82.7485}, 1.0000},
	{{50., 0., 0.}, {50., -1., 2.}, 2.3669},
	{{50., -1., 2.}, {50., 0., 0.}, 2.3669},
	{{50., 2.49, -.001}, {50., -2.49, .0009}, 7.1792},
	{{50., 2.49, -.001}, {50., -2.49, .0011}, 7.2195},
	{{50., 2.5, 0.}, {50., 0., -2.5}, 4.3065},
	{{50., 2.5, 0.}, {73., 25., -18.}, 27.1492},
	{{50., 2.5, 0.}, {56., -27., -3.}, 31.9030},
	{{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
	{{63.0109, -31.0961, -5.8663}, {62.8187, -29.7946, -4.0864}, 1.2630},
	{{35.0831, -44.1164, 3.7933}, {35.0232, -40.0716, 1.5901}, 1.8645},
	{{22.7233, 20.0904, -46.6940}, {23.0331, 14.9730, -42.5619}, 2.0373},
	{{90.9257, -.5406, -.9208}, {88.6381, -.8985, -.7239}, 1.5381},
	{{2.0776, .0795, -1.1350}, {.9033, -.0636, -.5514}, .9082},
};

TEST(ColourDistance, MatchesThePublishedPairs)
{
	for(const Pair &pair : SharmaPairs)
	{
		EXPECT_NEAR(Ciede2000(pair.first, pair.second), pair.expected, 1e-4)
			<< pair.first.L << " " << pair.first.a << " " << pair.first.b << " against " << pair.second.L << " "
			<< pair.second.a << " " << pair.second.b;
		EXPECT_NEAR(Ciede2000(pair.second, pair.first), pair.expected, 1e-4) << "either way round";
	}
}

TEST(ColourDistance, ReadsSrgbUnderTheD65White)
{
	struct Case {
		engine::Color colour;
		Lab lab;
	};
	for(const Case &c : {Case{{1.f, 1.f, 1.f, 1.f}, {100., 0., 0.}}, Case{{0.f, 0.f, 0.f, 1.f}, {0., 0., 0.}},
			Case{{1.f, 0.f, 0.f, 1.f}, {53.2408, 80.0925, 67.2032}}, Case{{0.f, 0.f, 1.f, 1.f}, {32.2970, 79.1875, -107.8602}},
			Case{{.5f, .5f, .5f, 1.f}, {53.3889, 0., 0.}}})
	{
		Lab lab = ToLab(c.colour);
		EXPECT_NEAR(lab.L, c.lab.L, 2e-3) << c.colour.r << " " << c.colour.g << " " << c.colour.b;
		EXPECT_NEAR(lab.a, c.lab.a, 2e-3) << c.colour.r << " " << c.colour.g << " " << c.colour.b;
		EXPECT_NEAR(lab.b, c.lab.b, 2e-3) << c.colour.r << " " << c.colour.g << " " << c.colour.b;
	}
	// The distance reads the colours so: the same colour is 0 apart, and the
	// alpha plays no part.
	EXPECT_EQ(Ciede2000(engine::Color{.2f, .4f, .6f, 1.f}, engine::Color{.2f, .4f, .6f, .3f}), 0.);
}

} // namespace
