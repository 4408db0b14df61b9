/*
 * Checks a screenshot against the scene dump taken with it: the dump tells where a label, image or
 * territory stands and in what colour, and the picture is searched there for that colour. Most
 * checks build a Region, a rect with an optional shape and the things that cover it, and judge the
 * Tally that CountNear returns for it. Checks of one object return an assertion result with the
 * counts in its text. The walkers over a path skip what one colour cannot judge and return how
 * many objects they checked, so a caller can notice a walk that checked nothing.
 */
#include "Checks.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace shots {

namespace {

// Fewer pixels than this of a text's colour is no text: a digit at the
// smallest size on the menu has a few dozen.
constexpr int MinInkPixels = 8;
// More than this share of a label's rect in the text's colour is a fill,
// not letters.
constexpr double MaxInkShare = .85;
// A check on fewer uncovered pixels than this would say little.
constexpr int MinSampled = 50;
// As a tolerance: every pixel counts.
constexpr int AnyColour = 255;

// A rect narrower than twice this amount comes out with its min beyond its max.
engine::Rect Shrunk(engine::Rect rect, float by)
{
	return {{rect.min.x + by, rect.min.y + by}, {rect.max.x - by, rect.max.y - by}};
}

// The share of the rect that lies on the picture, from 0 to 1: a rect from x -50 to 50, within the
// picture in height, gives .5. An empty rect gives 0.
double OnPicture(const Shot &shot, engine::Rect rect)
{
	// Without the floor at 0, a rect off the picture in both directions would multiply two
	// negative sides into a positive area.
	float w = std::max(0.f, std::min(rect.max.x, static_cast<float>(shot.picture->Width())) - std::max(rect.min.x, 0.f));
	float h = std::max(0.f, std::min(rect.max.y, static_cast<float>(shot.picture->Height())) - std::max(rect.min.y, 0.f));
	float area = rect.Width() * rect.Height();
	return area > 0.f ? w * h / area : 0.;
}

float Distance(engine::Vec2 p, engine::Vec2 a, engine::Vec2 b)
{
	engine::Vec2 ab = b - a;
	// t is the place of the nearest point along the line, held to 0 to 1 so that beyond an end the
	// distance is taken to that end. The lower bound on the divisor covers two equal points, where
	// the distance to a results.
	float t = std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / std::max(1e-6f, ab.x * ab.x + ab.y * ab.y), 0.f, 1.f);
	return (p - (a + ab * t)).Length();
}

// Even-odd rule, and at least margin pixels from every edge, where
// antialiasing and the neighbour's fill blend in.
bool InsidePolygon(const std::vector<engine::Vec2> &points, engine::Vec2 p, float margin)
{
	bool inside = false;
	// j starts at the last point, so the edge that closes the outline is included. With no points
	// the loop does not run and the answer is false.
	for(std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++)
	{
		const engine::Vec2 &a = points[i];
		const engine::Vec2 &b = points[j];
		// One end is compared with > and the other with its opposite, so a corner at the height of
		// p is not counted twice. The test also rules out level edges, which would divide by zero.
		if((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
			inside = !inside;
		if(Distance(p, a, b) < margin)
			return false;
	}
	return inside;
}

// How far a colour is from the shades between light and dark, per channel
// out of 255.
float OffShadeLine(engine::Color c, engine::Color light, engine::Color dark)
{
	float best = 1e9f;
	// In steps of a hundredth, a true shade lies at most .005 from a sample, about 1.3 of 255 on a
	// channel that runs from 0 to 1. A caller's limit must stay above that.
	for(int step = 0; step <= 100; ++step)
	{
		float t = static_cast<float>(step) / 100.f;
		// All three channels must fit at the same step, so the worst one counts. Between white and
		// black, pure red is still .5 off at its best step, although each channel alone lies in
		// range.
		float off = std::max({std::fabs(c.r - engine::Lerp(light.r, dark.r, t)), std::fabs(c.g - engine::Lerp(light.g, dark.g, t)),
			std::fabs(c.b - engine::Lerp(light.b, dark.b, t))});
		best = std::min(best, off);
	}
	return best * 255.f;
}

std::string Rgb(engine::Color c)
{
	engine::Rgba8 p = ToPixel(c);
	return "rgb(" + std::to_string(p.r) + ", " + std::to_string(p.g) + ", " + std::to_string(p.b) + ")";
}

::testing::AssertionResult RegionShows(const Shot &shot, const Region &region, engine::Color colour, double share,
	const std::string &what, int tolerance = Tolerance)
{
	Tally tally = shot.picture->CountNear(region, colour, tolerance);
	std::string seen = what + ": " + tally.Describe() + " of its colour " + Rgb(colour) + " " + shot.Where();
	// Asked before the share, since a region that is almost wholly covered could reach a full
	// share on a handful of pixels.
	if(tally.total < MinSampled)
		return ::testing::AssertionFailure() << "too little of it is uncovered to check: " << seen;
	if(tally.Share() < share)
		return ::testing::AssertionFailure() << "not drawn in its colour: " << seen;
	return ::testing::AssertionSuccess() << seen;
}

} // namespace

// Read from the first object with a ColorManager. An index past the end or a missing field throws
// as well, so no default colour can slip into a check.
PlayerColours PaletteEntry(const DumpScene &scene, int index)
{
	for(int i = 0; i < scene.Count(); ++i)
		if(scene.Component(i, "ColorManager"))
		{
			const nlohmann::json &entry = scene.Fields(i, "ColorManager").at("mapColors").at(index);
			return {ColorOf(entry.at("LightColor")), ColorOf(entry.at("DarkColor")), ColorOf(entry.at("BarColor")),
				ColorOf(entry.at("IconColor"))};
		}
	throw std::runtime_error("the dump has no ColorManager");
}

// Compared as 8-bit pixels, so a difference too small for the picture to show does not count.
// Alpha is ignored.
bool SameColour(engine::Color a, engine::Color b)
{
	engine::Rgba8 x = ToPixel(a);
	engine::Rgba8 y = ToPixel(b);
	return x.r == y.r && x.g == y.g && x.b == y.b;
}

::testing::AssertionResult LabelDrawn(const Shot &shot, int object)
{
	const DumpScene &scene = *shot.scene;
	const nlohmann::json &fields = scene.Fields(object, "Text");
	Region region{scene.Bounds(object, "Text"), {}, {}};
	Tally ink = shot.picture->CountNear(region, ColorOf(fields.at("color")), Tolerance);
	std::string seen = scene.At(object).path + " \"" + fields.at("text").get<std::string>() + "\": "
		+ ink.Describe() + " of the text's colour " + Rgb(ColorOf(fields.at("color"))) + " in its rect " + shot.Where();
	// The ink is bounded from both sides: in a rect of 100 by 20 pixels, fewer than 8 in the
	// text's colour is no text, and more than 1700 is a fill.
	if(ink.near < MinInkPixels)
		return ::testing::AssertionFailure() << "no text drawn: " << seen;
	if(ink.Share() > MaxInkShare)
		return ::testing::AssertionFailure() << "a fill, not letters: " << seen;
	return ::testing::AssertionSuccess() << seen;
}

// The height in pixels of the letters at the label's middle: from a row with ink near the middle
// it walks up and down until a row has none. Returns 0 when there is no ink to start from.
int InkHeight(const Shot &shot, int object)
{
	const DumpScene &scene = *shot.scene;
	const Picture &picture = *shot.picture;
	engine::Rgba8 ink = ToPixel(ColorOf(scene.Fields(object, "Text").at("color")));
	engine::Vec2 middle = scene.WorldToPixels(Vec2Of(scene.At(object).json->at("position")));
	// On the canvas the text is laid out in its rect, so the rect's centre is taken instead of the
	// object's position.
	if(scene.OnCanvas(object))
		middle = scene.Bounds(object, "Text").Center();
	// The letters of a count stand within a few pixels of its middle; wider,
	// a row could reach the art beside the label.
	const int half = 12;
	const int cx = static_cast<int>(middle.x);
	auto hasInk = [&](int y) {
		// Rows off the picture count as empty, which also ends the two walks below at its edges.
		if(y < 0 || y >= picture.Height())
			return false;
		for(int x = std::max(0, cx - half); x <= std::min(picture.Width() - 1, cx + half); ++x)
		{
			engine::Rgba8 p = picture.At(x, y);
			if(std::abs(p.r - ink.r) <= Tolerance && std::abs(p.g - ink.g) <= Tolerance && std::abs(p.b - ink.b) <= Tolerance)
				return true;
		}
		return false;
	};
	// Digits cross their middle row; a baseline may sit a few rows off it.
	const int cy = static_cast<int>(middle.y);
	int start = -1;
	// Rows are tried outward from the middle: 0, then 1 up and 1 down, to 3 each way. The first
	// one with ink is kept.
	for(int offset = 0; offset <= 3 && start < 0; ++offset)
		for(int y : {cy - offset, cy + offset})
			if(start < 0 && hasInk(y))
				start = y;
	if(start < 0)
		return 0;
	int top = start;
	while(hasInk(top - 1))
		--top;
	int bottom = start;
	while(hasInk(bottom + 1))
		++bottom;
	// Both rows belong to the letters: 40 to 51 is a height of 12.
	return bottom - top + 1;
}

// Takes the colour of the sampled pixel that has the most pixels of the rect close to it, so
// slight noise or shading does not split the count as exact matching would.
engine::Color CommonColour(const Picture &picture, engine::Rect rect)
{
	std::vector<engine::Rgba8> seen;
	for(int y = std::max(0, static_cast<int>(rect.min.y)); y < std::min(picture.Height(), static_cast<int>(rect.max.y)); ++y)
		for(int x = std::max(0, static_cast<int>(rect.min.x)); x < std::min(picture.Width(), static_cast<int>(rect.max.x)); ++x)
			seen.push_back(picture.At(x, y));
	if(seen.empty())
		throw std::runtime_error("no pixels to take a colour from");
	std::size_t best = 0;
	int bestCount = -1;
	// Comparing every pixel with every other would be slow. 6400 pixels give a step of 100 and 64
	// candidates, each held against all 6400. Below 64 pixels the division gives 0, and the floor
	// of 1 keeps the loop moving.
	for(std::size_t i = 0; i < seen.size(); i += std::max<std::size_t>(1, seen.size() / 64))
	{
		int count = 0;
		for(const engine::Rgba8 &p : seen)
			count += std::abs(p.r - seen[i].r) <= 8 && std::abs(p.g - seen[i].g) <= 8 && std::abs(p.b - seen[i].b) <= 8;
		if(count > bestCount)
		{
			bestCount = count;
			best = i;
		}
	}
	return {seen[best].r / 255.f, seen[best].g / 255.f, seen[best].b / 255.f, 1.f};
}

// The contrast ratio of two colours, from 1 for equal ones to 21 for black and white, (1 + .05) /
// (0 + .05). The order of the arguments does not matter, and alpha is left out.
double Contrast(engine::Color a, engine::Color b)
{
	auto luminance = [](engine::Color c) {
		// Channels are stored gamma-encoded and must be made linear before they are weighted into
		// a luminance.
		auto linear = [](float v) { return v <= .03928f ? v / 12.92 : std::pow((v + .055) / 1.055, 2.4); };
		return .2126 * linear(c.r) + .7152 * linear(c.g) + .0722 * linear(c.b);
	};
	double la = luminance(a);
	double lb = luminance(b);
	return (std::max(la, lb) + .05) / (std::min(la, lb) + .05);
}

// Lays a over b by the alpha of a, taking b as opaque: white at alpha .25 over black gives .25 in
// each channel.
engine::Color Blend(engine::Color a, engine::Color b)
{
	return {engine::Lerp(b.r, a.r, a.a), engine::Lerp(b.g, a.g, a.a), engine::Lerp(b.b, a.b, a.a), 1.f};
}

// Rects that only touch do not overlap: 0 to 10 and 10 to 20 share an edge but no area.
bool Overlap(const engine::Rect &a, const engine::Rect &b)
{
	return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

int ExpectLabelsDrawn(const Shot &shot, const std::string &path)
{
	const DumpScene &scene = *shot.scene;
	int checked = 0;
	for(int object : scene.Under(path))
	{
		if(!scene.Drawn(object, "Text"))
			continue;
		// Passed over are blank texts, see-through ones and those with less than half of their
		// rect on the picture.
		const nlohmann::json &fields = scene.Fields(object, "Text");
		// A label fading in or out has no one colour to look for.
		if(fields.at("text").get<std::string>().find_first_not_of(" \t\n") == std::string::npos
			|| ColorOf(fields.at("color")).a < .99f || OnPicture(shot, scene.Bounds(object, "Text")) < .5)
			continue;
		EXPECT_TRUE(LabelDrawn(shot, object));
		// A label that failed is counted too; the number says how many were judged, not how many
		// passed.
		++checked;
	}
	return checked;
}

::testing::AssertionResult ShowsColour(const Shot &shot, int object, const std::string &type, double share, Over over,
	int tolerance)
{
	const DumpScene &scene = *shot.scene;
	const nlohmann::json &fields = scene.Fields(object, type);
	engine::Color colour = ColorOf(fields.at("color"));
	// A material tints what is drawn, so the colour to look for is the product of both.
	if(fields.contains("materialColor"))
		colour = engine::Modulate(colour, ColorOf(fields.at("materialColor")));
	// The outermost pixels are blended with what lies behind them and would count against the
	// share.
	Region region{Shrunk(scene.Bounds(object, type), 1.5f), {}, {}};
	// When the covers are not taken out, their pixels stay in the total and lower the share.
	if(over == Over::Skipped)
		region.covered = scene.DrawnOver(object, type);
	std::string what = scene.At(object).path + " " + type + (over == Over::Skipped ? ", where nothing covers it" : "");
	return RegionShows(shot, region, colour, share, what, tolerance);
}

int ExpectPlainImagesShown(const Shot &shot, const std::string &path)
{
	const DumpScene &scene = *shot.scene;
	int checked = 0;
	for(int object : scene.Under(path))
	{
		if(!scene.Drawn(object, "Image"))
			continue;
		const nlohmann::json &fields = scene.Fields(object, "Image");
		// The fill amount matters only with a fill method other than 0; a partly filled image
		// leaves some of its rect undrawn.
		bool filled = fields.at("fillMethod").get<int>() != 0 && fields.at("fillAmount").get<float>() < 1.f;
		if(!fields.at("sprite").get<std::string>().empty() || ColorOf(fields.at("color")).a < .99f || filled)
			continue;
		Region region{Shrunk(scene.Bounds(object, "Image"), 1.5f), {}, scene.DrawnOver(object, "Image")};
		// Wholly under other things: nothing of it to see.
		if(shot.picture->CountNear(region, ColorOf(fields.at("color")), AnyColour).total < MinSampled)
			continue;
		EXPECT_TRUE(ShowsColour(shot, object, "Image", .95));
		++checked;
	}
	return checked;
}

// Returns nothing because the ASSERT macros leave the function with a plain return. One territory
// that is missing or has no outline therefore ends the walk over the remaining areas.
void ExpectPlayerTerritory(const Shot &shot)
{
	const DumpScene &scene = *shot.scene;
	// Entry 0 of the palette belongs to the player, whose areas carry PlayerIndex 0.
	PlayerColours player = PaletteEntry(scene, 0);
	int areas = 0;
	for(int area = 0; area < scene.Count(); ++area)
	{
		if(!scene.Component(area, "SelectArea") || !scene.Drawn(area, "SpawnSoldier")
			|| scene.Fields(area, "SpawnSoldier").at("PlayerIndex").get<int>() != 0)
			continue;
		++areas;
		// The territory left the area at start; it is the one at the area's
		// path of its Map reference that still stands where the area is.
		std::string path = scene.Fields(area, "SpawnSoldier").at("Map").get<std::string>();
		engine::Vec2 at = Vec2Of(scene.At(area).json->at("position"));
		int territory = -1;
		for(int i = 0; i < scene.Count(); ++i)
			if(scene.At(i).path == path && scene.Component(i, "MapColor")
				&& (Vec2Of(scene.At(i).json->at("position")) - at).Length() < 1e-3f)
				territory = i;
		ASSERT_GE(territory, 0) << scene.At(area).path << ": no territory at " << path << " " << shot.Where();
		ASSERT_TRUE(scene.Drawn(territory, "SpriteRenderer")) << path << " is not drawn " << shot.Where();

		const nlohmann::json &colours = scene.Fields(territory, "MapColor");
		EXPECT_TRUE(SameColour(ColorOf(colours.at("FirstColor")), player.light)) << path << " " << shot.Where();
		EXPECT_TRUE(SameColour(ColorOf(colours.at("DarkColor")), player.dark)) << path << " " << shot.Where();
		const nlohmann::json &sprite = scene.Fields(territory, "SpriteRenderer");
		engine::Color fill = engine::Modulate(ColorOf(sprite.at("color")), ColorOf(sprite.at("materialColor")));
		// The ground may stand at any shade between the two colours, so it is held against the
		// whole range. The limit of 2 leaves room for the sampling error of OffShadeLine.
		EXPECT_LT(OffShadeLine(fill, player.light, player.dark), 2.f)
			<< path << " is filled with " << Rgb(fill) << ", not a shade of the player's colours " << shot.Where();

		std::vector<engine::Vec2> outline;
		// The polygon's points are offsets from the territory's position, which equals the area's;
		// they are moved there first and then turned into pixels.
		for(const nlohmann::json &point : sprite.at("polygon"))
			outline.push_back(scene.WorldToPixels(at + Vec2Of(point)));
		ASSERT_GE(outline.size(), 3u) << path << " has no outline " << shot.Where();
		// The rect alone would take in neighbouring ground, so only pixels at least 2 inside the
		// outline count, less whatever is drawn on top.
		Region region{scene.Bounds(territory, "SpriteRenderer"),
			[&](engine::Vec2 p) { return InsidePolygon(outline, p, 2.f); }, scene.DrawnOver(territory, "SpriteRenderer")};
		EXPECT_TRUE(RegionShows(shot, region, fill, .95, path + " territory, where nothing stands on it"));
	}
	// Without this, a dump with no area of the player would pass with nothing checked.
	EXPECT_GE(areas, 1) << "the dump shows no area of the player " << shot.Where();
}

} // namespace shots
