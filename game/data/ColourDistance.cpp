/*
 * Takes sRGB colours through linear light and XYZ to Lab, then measures a pair by its lightness,
 * chroma and hue steps, each divided by a weight taken at the pair's mean. The colour overload
 * converts with ToLab and hands over to the Lab one. Hues stay in degrees and become radians only
 * inside the sines and cosines.
 */
#include "game/data/ColourDistance.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double Pi = std::numbers::pi;

double Radians(double degrees)
{
	return degrees * Pi / 180.;
}

double Linear(float channel)
{
	const double c = channel;
	return c <= .04045 ? c / 12.92 : std::pow((c + .055) / 1.055, 2.4);
}

double LabCurve(double t)
{
	// The two branches meet here: Kappa * Epsilon is 8, and (8 + 16) / 116 equals the cube root of
	// Epsilon, about .207, so dark colours cross without a jump.
	constexpr double Epsilon = 216. / 24389.;
	constexpr double Kappa = 24389. / 27.;
	return t > Epsilon ? std::cbrt(t) : (Kappa * t + 16.) / 116.;
}

// Hue angle in degrees, 0 to 360; 0 for a colour without chroma.
double Hue(double b, double a)
{
	if(a == 0. && b == 0.)
		return 0.;
	const double h = std::atan2(b, a) * 180. / Pi;
	return h < 0. ? h + 360. : h;
}

double Pow7Ratio(double c)
{
	const double c7 = std::pow(c, 7.);
	return std::sqrt(c7 / (c7 + std::pow(25., 7.)));
}

} // namespace

Lab ToLab(engine::Color colour)
{
	const double r = Linear(colour.r), g = Linear(colour.g), b = Linear(colour.b);
	// sRGB to XYZ, each divided by the D65 white's own value.
	const double x = (.4124564 * r + .3575761 * g + .1804375 * b) / .95047;
	const double y = .2126729 * r + .7151522 * g + .0721750 * b;
	const double z = (.0193339 * r + .1191920 * g + .9503041 * b) / 1.08883;
	const double fx = LabCurve(x), fy = LabCurve(y), fz = LabCurve(z);
	return {116. * fy - 16., 500. * (fx - fy), 200. * (fy - fz)};
}

double Ciede2000(const Lab &first, const Lab &second)
{
	const double c1 = std::hypot(first.a, first.b);
	const double c2 = std::hypot(second.a, second.b);
	// Near grey g approaches .5 and stretches a by half; at strong chroma it falls towards 0.
	const double g = .5 * (1. - Pow7Ratio(.5 * (c1 + c2)));
	const double a1 = (1. + g) * first.a;
	const double a2 = (1. + g) * second.a;
	const double c1p = std::hypot(a1, first.b);
	const double c2p = std::hypot(a2, second.b);
	const double h1p = Hue(first.b, a1);
	const double h2p = Hue(second.b, a2);

	const double dL = second.L - first.L;
	const double dC = c2p - c1p;
	const bool grey = c1p * c2p == 0.;
	// The short way round the circle: hues 350 and 10 give -340, which becomes 20.
	double dh = grey ? 0. : h2p - h1p;
	if(dh > 180.)
		dh -= 360.;
	else if(dh < -180.)
		dh += 360.;
	const double dH = 2. * std::sqrt(c1p * c2p) * std::sin(Radians(dh / 2.));

	const double meanL = .5 * (first.L + second.L);
	const double meanC = .5 * (c1p + c2p);
	// A grey has hue 0, so the plain sum is the other colour's hue. Otherwise the mean lies on the
	// shorter arc: 350 and 10 give 0, not 180.
	double meanH = h1p + h2p;
	if(!grey)
	{
		if(std::abs(h1p - h2p) <= 180.)
			meanH = .5 * (h1p + h2p);
		else
			meanH = h1p + h2p < 360. ? .5 * (h1p + h2p + 360.) : .5 * (h1p + h2p - 360.);
	}
	const double t = 1. - .17 * std::cos(Radians(meanH - 30.)) + .24 * std::cos(Radians(2. * meanH))
		+ .32 * std::cos(Radians(3. * meanH + 6.)) - .20 * std::cos(Radians(4. * meanH - 63.));
	const double turn = 30. * std::exp(-std::pow((meanH - 275.) / 25., 2.));
	const double rc = 2. * Pow7Ratio(meanC);
	const double lightWeight = 1. + .015 * std::pow(meanL - 50., 2.) / std::sqrt(20. + std::pow(meanL - 50., 2.));
	const double chromaWeight = 1. + .045 * meanC;
	const double hueWeight = 1. + .015 * meanC * t;
	// Couples the chroma and hue steps, strongest for saturated colours near hue 275, where turn
	// peaks at 30.
	const double rt = -std::sin(Radians(2. * turn)) * rc;
	const double l = dL / lightWeight, c = dC / chromaWeight, h = dH / hueWeight;
	return std::sqrt(l * l + c * c + h * h + rt * c * h);
}

double Ciede2000(engine::Color first, engine::Color second)
{
	return Ciede2000(ToLab(first), ToLab(second));
}
