#pragma once
// The checks of ValidateContent, run over a world that holds the whole game
// scene and has never run a frame. Each check reads what one part of the
// game's code relies on and reports every departure as one line naming the
// content file, the object path and what is wrong.
//
// ContentChecks.cpp holds the controllers, the panels and the walk over
// every object (sprites, clips, bindings); ContentChecksCampaign.cpp the
// tuning table's size, the palette, the maps and their levels;
// ContentChecksTuning.cpp the tuning table's values; ContentChecksAreas.cpp
// every area, its soldiers, its discovery and its territory;
// ContentChecksReach.cpp whether an opponent comes for the player;
// ContentChecksColours.cpp whether the sides of a level can be told apart;
// ContentChecksArt.cpp the art files themselves; ContentChecksLanguage.cpp
// the language table and the labels.

#include "game/framework/ContentSources.h"

#include "engine/core/World.h"

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

class ColorManager;
class Localization;
class GameManager;
class LevelManager;
class SoldierCountData;
class UIManager;

namespace engine {
class Button;
struct Binding;
}

class ContentChecks {
public:
	ContentChecks(const std::filesystem::path &contentDir, const engine::World &world, const ContentSources &sources);

	/// Every problem, in the order found.
	std::vector<std::string> Run();

private:
	// Problems.
	std::string Where(const engine::GameObject &object) const;
	void Report(const engine::GameObject &object, const std::string &what);
	void Report(const std::string &what);
	/// The one component of a class in the scene; null (and a problem) when
	/// there is none, the first (and a problem) when there are more.
	template <class T>
	T *Only(const char *className);

	// Controllers and panels.
	void Controllers();
	void Required(const engine::GameObject &object, const std::string &className, const std::vector<std::string> &fields);
	void MenuButtons(const UIManager &ui);
	void Panels();

	// The campaign.
	void Campaign();
	void Palette(const ColorManager &colors);
	void Tuning(const SoldierCountData &table);
	void Map(const GameManager &manager, int m, const ColorManager *colors);
	void Level(const LevelManager &level, const ColorManager *colors);
	void Side(const engine::GameObject &area, int side, std::set<std::string> &tags);
	void Neutral(const engine::GameObject &area);
	void Layout(const engine::GameObject &area);
	void Contact(const engine::GameObject &area, const engine::GameObject &contact);
	void SoldierTemplate(const engine::GameObject &owner, const engine::GameObject *soldier);
	void Spacing(const engine::GameObject &view, const std::vector<const engine::GameObject *> &areas);
	void Discovery(const std::vector<const engine::GameObject *> &areas, int sides);
	/// Past the gentle levels, some opponent's discovery must reach the
	/// player's starting area (ContentChecksReach.cpp).
	void Attackers(const LevelManager &level, const std::vector<const engine::GameObject *> &areas, int sides);
	void Territories(const engine::GameObject &view, const std::vector<const engine::GameObject *> &areas);
	void Passive(const engine::GameObject &passive, const engine::GameObject &playable);
	/// Every two sides that can meet on the level far enough apart in
	/// colour (ContentChecksColours.cpp).
	void SideColours(const LevelManager &level, const ColorManager &colors);
	/// The area draws an opponent's keep for its figure; an opponent's
	/// starting area carries a figure of its own on the level.
	void SideFigure(const engine::GameObject &area, bool opponent, std::set<std::string> &figures);

	// The language table, and each object's label against it.
	void Languages();
	void Label(const engine::GameObject &object);
	/// A screen label no smaller than a phone can show legibly.
	void TextSize(const engine::GameObject &object);

	// Every object, templates included.
	void Walk(const engine::GameObject &object);
	void Sprites(const engine::GameObject &object, const std::string &field, const nlohmann::json &value);
	void Clip(const engine::GameObject &object, const std::string &clip);
	void Bindings(const engine::GameObject &object, const engine::Button &button);
	void Bindings(const engine::GameObject &object, const std::vector<engine::Binding> &list, const char *event);
	bool Exists(const char *folder, const std::string &id, const char *extension);

	/// Every file under art/ within the art's limits (ContentChecksArt.cpp).
	void ArtFiles();

	std::filesystem::path contentDir;
	const engine::World &world;
	const ContentSources &sources;
	std::vector<std::string> problems;
	std::set<const engine::GameObject *> checkedSoldiers;
	/// Pairs of palette entries (-1 the neutral grey) whose colours were
	/// checked, so that each is reported once.
	std::set<std::pair<int, int>> coloursReported;
	/// The scene's language table, once Languages has found it.
	const Localization *languageTable = nullptr;
	/// Levels checked so far, in campaign order.
	int levelNumber = 0;
	/// Whether art/<id>.svg or sounds/<id>.wav or .ogg exists, by that name.
	std::map<std::string, bool> files;
};

template <class T>
T *ContentChecks::Only(const char *className)
{
	std::vector<T *> found;
	for(const auto &root : world.Roots())
		root->GetAllInChildren(found, true);
	if(found.empty())
		Report("the scene has no " + std::string(className));
	else if(found.size() > 1)
		Report(found[1]->Owner(), "a second " + std::string(className) + "; the game reaches only one");
	return found.empty() ? nullptr : found.front();
}
