// Every two sides of a level told apart. By their colours: in
// the main colour (icons, soldiers and the bar) and in the shades their land
// takes as the garrison fills, from light through the half-way blend to
// dark. Two sides meet on a level when both can be drawn for it: the
// player's colour is any the shop sells, each opponent's any of the draw's
// pool but the player's, and the neutral areas are grey. And by a cue that
// is not colour: each opponent side's soldier figure, which its waves wear
// and for which its areas show the side's keep.
#include "game/framework/ContentChecks.h"

#include "game/battle/EmptyArea.h"
#include "game/control/LevelManager.h"
#include "game/data/ColourDistance.h"
#include "game/data/Palette.h"
#include "game/data/SideKeep.h"
#include "game/shop/Shop.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace {

// CIEDE2000 about 20 and above: colours a player names apart when they are
// not side by side, which is how two sides' areas are seen across a map and
// how a soldier is matched to the bar. The shipped palette keeps 23 or more.
constexpr double LeastSideDistance = 20.;

// What one side shows. A role of a neutral area that it does not have is
// left out.
struct SideLook {
	std::string name;
	bool hasMain = true;
	engine::Color icon, bar, light, half, dark;
};

std::string Hex(engine::Color c)
{
	auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
	return fmt::format("#{:02x}{:02x}{:02x}", byte(c.r), byte(c.g), byte(c.b));
}

SideLook EntryLook(const ColorManager &colors, int entry)
{
	const MapColors &e = colors.mapColors[static_cast<std::size_t>(entry)];
	return {"palette entry " + std::to_string(entry), true, e.IconColor, e.BarColor, e.LightColor,
		engine::Lerp(e.LightColor, e.DarkColor, .5f), e.DarkColor};
}

// The grey a neutral area's land steps through: light when its garrison is
// spent, dark when full.
SideLook NeutralLook()
{
	const float light = EmptyArea::FullGrey + EmptyArea::GreyRange;
	const float dark = EmptyArea::FullGrey;
	const engine::Color l{light, light, light, 1.f}, d{dark, dark, dark, 1.f};
	return {"the neutral grey", false, {}, {}, l, engine::Lerp(l, d, .5f), d};
}

} // namespace

void ContentChecks::SideColours(const LevelManager &level, const ColorManager &colors)
{
	const int entries = static_cast<int>(colors.mapColors.size());
	const int grey = PaletteEntryOf(WhichColor::Grey);
	std::vector<int> pool;
	for(int c = LevelManager::FirstOpponentColor; c <= entries - 2; ++c)
		if(c != grey)
			pool.push_back(c);
	int playerColours = 1;
	for(const auto &root : world.Roots())
		if(const Shop *shop = root->TryGetInChildren<Shop>(true))
			playerColours = std::max(1, static_cast<int>(shop->PlayerColors.size()));
	playerColours = std::min(playerColours, entries);

	const engine::GameObject &view = level.Owner();
	const int opponents = static_cast<int>(level.Players.size()) - 1;
	const bool neutrals = static_cast<int>(view.ChildCount()) > opponents + 1;
	constexpr int Neutral = -1;
	std::vector<std::pair<int, int>> meet;
	if(opponents >= 2)
		for(std::size_t i = 0; i < pool.size(); ++i)
			for(std::size_t j = i + 1; j < pool.size(); ++j)
				meet.emplace_back(pool[i], pool[j]);
	for(int player = 0; player < playerColours; ++player)
	{
		if(opponents >= 1)
			for(int opponent : pool)
				if(opponent != player)
					meet.emplace_back(std::min(player, opponent), std::max(player, opponent));
		if(neutrals)
			meet.emplace_back(Neutral, player);
	}
	if(neutrals && opponents >= 1)
		for(int opponent : pool)
			meet.emplace_back(Neutral, opponent);

	for(const auto &[a, b] : meet)
	{
		// One line a pair for the whole campaign, at the first level where it
		// can meet: the later levels would say the same.
		if(!coloursReported.insert({a, b}).second)
			continue;
		const SideLook first = a == Neutral ? NeutralLook() : EntryLook(colors, a);
		const SideLook second = EntryLook(colors, b);
		struct Role {
			const char *name;
			engine::Color SideLook::*colour;
			bool main;
		};
		for(const Role &role : {Role{"IconColor", &SideLook::icon, true}, Role{"BarColor", &SideLook::bar, true},
				Role{"LightColor", &SideLook::light, false}, Role{"half-way shade", &SideLook::half, false},
				Role{"DarkColor", &SideLook::dark, false}})
		{
			if(role.main && !first.hasMain)
				continue;
			const engine::Color x = first.*role.colour, y = second.*role.colour;
			const double distance = Ciede2000(x, y);
			if(distance >= LeastSideDistance)
				continue;
			Report(view, fmt::format("{} and {} are {:.1f} apart in CIEDE2000 in their {} ({} and {}), expected at "
				"least {:.0f}: two sides of this level can wear them and would be taken for one another",
				first.name, second.name, distance, role.name, Hex(x), Hex(y), LeastSideDistance));
		}
	}
}

void ContentChecks::SideFigure(const engine::GameObject &area, bool opponent, std::set<std::string> &figures)
{
	const SideKeep *keep = area.TryGetInChildren<SideKeep>(true);
	if(!keep)
	{
		Report(area, "an area needs a child with SideKeep: any area can fall to an opponent, and an opponent's area "
			"shows its side's keep for the soldier figure it carries");
		return;
	}
	const engine::GameObject &holder = keep->Owner();
	if(holder.Parent() != &area)
		Report(holder, "SideKeep must be on a child of the area: it draws the keep for its parent's sprite");
	if(!holder.TryGet<engine::SpriteRenderer>())
		Report(holder, "SideKeep needs a SpriteRenderer on its own object to draw the keep with");
	if(keep->Figures.size() != keep->Keeps.size())
		Report(holder, "SideKeep lists " + std::to_string(keep->Figures.size()) + " figures and "
			+ std::to_string(keep->Keeps.size()) + " keeps; each figure needs its keep");
	Sprites(holder, "SideKeep.Figures", nlohmann::json(keep->Figures));
	Sprites(holder, "SideKeep.Keeps", nlohmann::json(keep->Keeps));
	if(!opponent)
		return;
	const engine::SpriteRenderer *art = area.TryGet<engine::SpriteRenderer>();
	const std::string sprite = art ? art->sprite : "";
	if(!keep->KeepOf(sprite))
		Report(area, "an opponent's starting area shows \"" + sprite + "\", which is none of SideKeep.Figures: its "
			"waves wear the area's sprite, and would march as that");
	else if(!figures.insert(sprite).second)
		Report(area, "a second opponent of the level wears the figure \"" + sprite
			+ "\": the sides would differ in colour only");
}
