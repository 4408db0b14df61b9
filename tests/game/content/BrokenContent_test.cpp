// The validator on broken copies of the committed content: each case copies
// the content folder, breaks one thing the way an editor slip would, and
// expects a problem naming the file, the object path and what is wrong.
#include "game/framework/ContentValidator.h"
#include "game/framework/RegisterGame.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Serves only as the source of the copy made in SetUp; the cases write below the path they are
// handed, so the committed files stay as they are.
const fs::path Content = fs::path(MARCH_SOURCE_DIR) / "content";

// A missing or malformed file makes parse throw, which fails the running case instead of handing
// back an empty document.
nlohmann::json Read(const fs::path &file)
{
	std::ifstream in(file);
	return nlohmann::json::parse(in);
}

// The whole file is written anew from the parsed value, with sorted keys and tab indents. A later
// ReplaceText on the same file could therefore miss text that matched the committed layout.
void Write(const fs::path &file, const nlohmann::json &value)
{
	// The temporary stream closes at the end of this statement, so the data is on disk before the
	// validator opens the file.
	std::ofstream(file, std::ios::trunc) << value.dump(1, '\t');
}

/// The first object named name among the children of object.
nlohmann::json &Child(nlohmann::json &object, const std::string &name)
{
	// The returned reference points into the caller's document, so an edit through it changes what
	// Write later saves. An object without children gives an empty loop and ends at the throw.
	for(auto &child : object["children"])
		if(child.value("name", "") == name)
			return child;
	throw std::runtime_error("no child named " + name);
}

// Works on raw text, so from must match the file character for character, spaces included, and
// only the first match changes. The rest of the file keeps its layout.
void ReplaceText(const fs::path &file, const std::string &from, const std::string &to)
{
	std::stringstream text;
	text << std::ifstream(file).rdbuf();
	std::string all = text.str();
	std::size_t at = all.find(from);
	// Throwing here tells a case whose target text has since been edited apart from a validator
	// that overlooks the breakage. A file that cannot be opened reads as empty text and ends here
	// too.
	if(at == std::string::npos)
		throw std::runtime_error(file.string() + " does not contain " + from);
	all.replace(at, from.size(), to);
	std::ofstream(file, std::ios::trunc) << all;
}

// One row of the table below. The name is also the test's name and part of its temporary folder's
// name, so it must be unique and made of letters, digits or underscores.
struct Breakage {
	const char *name;
	// Receives the root of the temporary copy and edits files there; an exception it throws fails
	// the case.
	std::function<void(const fs::path &content)> breakIt;
	/// A part of the problem the validator must report.
	std::string expected;
};

// GoogleTest finds this overload through the parameter's type and prints the case name; without it
// a failure would show the struct's raw bytes.
void PrintTo(const Breakage &breakage, std::ostream *out)
{
	*out << breakage.name;
}

// Each expected text is searched for as a substring, so it may stop before a part that is not
// worth pinning down, such as the neighbour's name in OverlappingTerritories.
const Breakage Breakages[] = {
	{"TextMissingInOneLanguage",
		[](const fs::path &content) {
			ReplaceText(content / "lang/UILanguageTextConfig.json", R"("Play": {"en": "PLAY", "zh": "开始"})",
				R"("Play": {"en": "PLAY"})");
		},
		"lang/UILanguageTextConfig.json: UILanguageTextConfig: Localization.texts: \"Play\" has no \"zh\" text"},
	{"LabelWithoutLanguageText",
		[](const fs::path &content) {
			// The removed text starts with the comma before the component, so the components array
			// is still valid JSON and the validator gets as far as the missing LanguageText.
			ReplaceText(content / "scene.json", R"(, {"type": "LanguageText", "Key": "Play"})", "");
		},
		"scene.json: Canvas/MainMenu/BottomPanel/PlayBtn/Label: Text \"PLAY\" is read by the player but has no"
		" LanguageText"},
	{"ScreenLabelTooSmallForAPhone",
		[](const fs::path &content) {
			// The label's text is part of the pattern so that the size changes on this label and
			// not on an earlier one that also uses 36.
			ReplaceText(content / "scene.json", R"({"type": "Text", "text": "RESTORE", "fontSize": 36,)",
				R"({"type": "Text", "text": "RESTORE", "fontSize": 32,)");
		},
		"scene.json: Canvas/SettingPanel/Panel/Publisher/RestoreBtn/Label: Text.fontSize 32 is below 36, too small to"
		" read on a phone"},
	{"LabelKeyTheTableLacks",
		[](const fs::path &content) {
			ReplaceText(content / "scene.json", R"("Key": "Play"})", R"("Key": "Plya"})");
		},
		"scene.json: Canvas/MainMenu/BottomPanel/PlayBtn/Label: LanguageText looks up \"Plya\", which the language"
		" table has no line for"},
	{"MissingAreaChild",
		[](const fs::path &content) {
			nlohmann::json prefab = Read(content / "prefabs/neutral_area.json");
			// Without the full marker and the keep, read by no index.
			auto &children = prefab["root"]["children"];
			// Two children go, so the 7 in the expected message means nine in the intact prefab.
			// The last goes first, which leaves index 4 pointing at the same child. The problem is
			// reported at a map's copy of the prefab, not at the prefab file.
			children.erase(children.end() - 1);
			children.erase(children.begin() + 4);
			Write(content / "prefabs/neutral_area.json", prefab);
		},
		"campaign/map_00.json: Maps/Map00/Level0/Neutral1 (a copy of NeutralArea): an area has 7 children"},
	{"PlayersOutOfSideOrder",
		[](const fs::path &content) {
			nlohmann::json map = Read(content / "campaign/map_01.json");
			// Components are addressed by position here and in the cases below, so Players must
			// belong to the level's first component.
			auto &players = Child(map["root"], "Level1")["components"][0]["Players"];
			// Only the list order changes. Slot 1 now holds Opponent2, whose own PlayerIndex is
			// still 2, hence "is 2, expected 1".
			std::swap(players[1], players[2]);
			Write(content / "campaign/map_01.json", map);
		},
		"campaign/map_01.json: Maps/Map01/Level1/Opponent2 (a copy of OpponentArea): SpawnSoldier.PlayerIndex is 2,"
		" expected 1 (its place in Players)"},
	{"MissingSprite",
		[](const fs::path &content) { fs::remove(content / "art/coin_stack.svg"); },
		"scene.json: Canvas/YouWon/CoinStack: Image.sprite names the sprite \"coin_stack\", but there is no"
		" art/coin_stack.svg"},
	{"BindingToUnknownMethod",
		[](const fs::path &content) {
			ReplaceText(content / "scene.json", "\"method\": \"StartGame\"", "\"method\": \"StartGmae\"");
		},
		"scene.json: Canvas/MainMenu/BottomPanel/PlayBtn: Button.onClick: [0]: class UIManager has no method named"
		" \"StartGmae\""},
	{"PulseBoundToTheRelease",
		[](const fs::path &content) {
			nlohmann::json scene = Read(content / "scene.json");
			// Depth-first search that edits the first ShopBtn carrying a Button and returns true
			// to stop. It is a std::function because a plain lambda cannot call itself by name.
			std::function<bool(nlohmann::json &)> move = [&](nlohmann::json &object) {
				if(object.value("name", "") == "ShopBtn")
				{
					for(auto &component : object["components"])
						if(component.value("type", "") == "Button")
						{
							// The press bindings go in first and the click bindings follow, so the
							// pulse lands at index 0, the onClick[0] of the expected message.
							nlohmann::json click = component["onPress"];
							for(const auto &binding : component["onClick"])
								click.push_back(binding);
							component["onClick"] = click;
							component.erase("onPress");
							return true;
						}
				}
				// Asking with contains first keeps operator[] from adding a null "children" entry
				// to leaf objects, which Write would then save.
				if(object.contains("children"))
					for(auto &child : object["children"])
						if(move(child))
							return true;
				return false;
			};
			bool moved = false;
			for(auto &root : scene["objects"])
				moved = moved || move(root);
			if(!moved)
				throw std::runtime_error("no ShopBtn button in scene.json");
			Write(content / "scene.json", scene);
		},
		"scene.json: Canvas/MainMenu/TopBar/ShopBtn: Button.onClick[0] (UIAnimation.ButtonAnim) pulses on the release"},
	{"OverlappingTerritories",
		[](const fs::path &content) {
			nlohmann::json map = Read(content / "campaign/map_00.json");
			// The first override of the Player copy must be the one that carries the territory's
			// polygon, since it is picked by index.
			auto &player = Child(Child(map["root"], "Level0"), "Player");
			// Adding the same 1.5 to the second coordinate of all points moves the outline without
			// changing its shape, so the overlap is what the case tests and not a malformed
			// polygon.
			for(auto &point : player["overrides"][0]["components"][0]["polygon"])
				point[1] = point[1].get<double>() + 1.5;
			Write(content / "campaign/map_00.json", map);
		},
		"campaign/map_00.json: Maps/Map00/Level0/Player/Territory (in a copy of PlayerArea): the territory overlaps the"
		" territory of "},
	{"TooFewTuningRows",
		[](const fs::path &content) {
			nlohmann::json tuning = Read(content / "campaign/tuning.json");
			auto &rows = tuning["root"]["components"][0]["soldierCounts"];
			// Rows 0 to 19 stay, which gives the 20 of the message.
			rows.erase(rows.begin() + 20, rows.end());
			Write(content / "campaign/tuning.json", tuning);
		},
		"campaign/tuning.json: SoldierCountData: SoldierCountData.soldierCounts has 20 rows, expected 28"},
	{"PaletteTooSmallForTheOpponents",
		[](const fs::path &content) {
			nlohmann::json colours = Read(content / "campaign/colors.json");
			auto &palette = colours["root"]["components"][0]["mapColors"];
			// Entries 0 to 8 stay. Opponents draw from entry 3 up to the palette size less 2, here
			// 3 to 7: five colours for six opponents.
			palette.erase(palette.begin() + 9, palette.end());
			Write(content / "campaign/colors.json", colours);
		},
		"campaign/map_27.json: Maps/Map27/Level3: 6 opponents but the palette offers only 5 opponent colours"},
	{"PaletteWithoutAColourToSpare",
		[](const fs::path &content) {
			// Six opponents and six colours: one of them would be the player's.
			nlohmann::json colours = Read(content / "campaign/colors.json");
			auto &palette = colours["root"]["components"][0]["mapColors"];
			// One entry more than in the case above: with ten left the pool is 3 to 8, six
			// colours. The bare count now suffices, so a different message has to report it.
			palette.erase(palette.begin() + 10, palette.end());
			Write(content / "campaign/colors.json", colours);
		},
		"campaign/map_27.json: Maps/Map27/Level3: 6 opponents but the palette offers only 6 opponent colours, one of"
		" which may be the player's"},
	// Two sides of a level wearing colours that look alike: two opponents
	// from the third level on, the player's choice and an opponent, an
	// opponent and the neutral grey.
	{"OpponentsLandAlike",
		[](const fs::path &content) {
			nlohmann::json colours = Read(content / "campaign/colors.json");
			auto &palette = colours["root"]["components"][0]["mapColors"];
			// Entries 6 and 8 are both in the opponents' pool. Only LightColor is copied, so the
			// distance is exactly 0.0 and the message must name that field.
			palette[8]["LightColor"] = palette[6]["LightColor"];
			Write(content / "campaign/colors.json", colours);
		},
		"campaign/map_00.json: Maps/Map00/Level2: palette entry 6 and palette entry 8 are 0.0 apart in CIEDE2000 in"
		" their LightColor (#f76140 and #f76140), expected at least 20"},
	{"ShopColourLikeAnOpponents",
		[](const fs::path &content) {
			nlohmann::json colours = Read(content / "campaign/colors.json");
			auto &palette = colours["root"]["components"][0]["mapColors"];
			// Differs from entry 3's #209a1b by four steps of green, so the case shows that near
			// matches are caught and not just equal values.
			palette[1]["IconColor"] = "#209e1b";
			Write(content / "campaign/colors.json", colours);
		},
		"campaign/map_00.json: Maps/Map00/Level0: palette entry 1 and palette entry 3 are 1.3 apart in CIEDE2000 in"
		" their IconColor (#209e1b and #209a1b)"},
	{"OpponentLandLikeTheNeutrals",
		[](const fs::path &content) {
			nlohmann::json colours = Read(content / "campaign/colors.json");
			colours["root"]["components"][0]["mapColors"][5]["DarkColor"] = "#9b9b98";
			Write(content / "campaign/colors.json", colours);
		},
		"campaign/map_00.json: Maps/Map00/Level0: the neutral grey and palette entry 5 are"},
	{"OpponentWearingItsKeep",
		[](const fs::path &content) {
			// The area's sprite is what its waves wear: a keep would march.
			nlohmann::json map = Read(content / "campaign/map_03.json");
			// These are the components of the map's own Opponent2 entry, so the prefab and its
			// other copies keep their sprites. If no SpriteRenderer were listed, nothing would
			// change and the case would fail for want of a problem.
			auto &components = Child(Child(map["root"], "Level0"), "Opponent2")["components"];
			for(auto &component : components)
				if(component["type"] == "SpriteRenderer")
					component["sprite"] = "area_enemy_2";
			Write(content / "campaign/map_03.json", map);
		},
		"campaign/map_03.json: Maps/Map03/Level0/Opponent2 (a copy of OpponentArea): an opponent's starting area shows"
		" \"area_enemy_2\", which is none of SideKeep.Figures"},
	{"TwoOpponentsInOneFigure",
		[](const fs::path &content) {
			nlohmann::json map = Read(content / "campaign/map_03.json");
			// The figure is a permitted one, so the check of the previous case passes and only the
			// repetition within the level is left to report.
			auto &components = Child(Child(map["root"], "Level0"), "Opponent2")["components"];
			for(auto &component : components)
				if(component["type"] == "SpriteRenderer")
					component["sprite"] = "soldier_side_1";
			Write(content / "campaign/map_03.json", map);
		},
		"campaign/map_03.json: Maps/Map03/Level0/Opponent2 (a copy of OpponentArea): a second opponent of the level wears"
		" the figure \"soldier_side_1\""},
	{"LateLevelWithTwoSides",
		[](const fs::path &content) {
			nlohmann::json map = Read(content / "campaign/map_01.json");
			auto &players = Child(map["root"], "Level0")["components"][0]["Players"];
			// Keeps the player and one opponent. Only the list is shortened; the level's child
			// objects are left alone.
			players.erase(players.begin() + 2, players.end());
			Write(content / "campaign/map_01.json", map);
		},
		"campaign/map_01.json: Maps/Map01/Level0: level 4 has 2 sides: an opponent's discovery finds only itself"},
	{"NoOpponentReachesThePlayer",
		[](const fs::path &content) {
			// The opponent next to the player moves to the far corner; the
			// other one finds a neutral area first.
			nlohmann::json map = Read(content / "campaign/map_00.json");
			Child(Child(map["root"], "Level2"), "Opponent1")["position"] = {-3.3, 5.6};
			Write(content / "campaign/map_00.json", map);
		},
		"campaign/map_00.json: Maps/Map00/Level2: no opponent's discovery reaches the player's starting area"},
	{"SoldierWithoutTag",
		[](const fs::path &content) {
			// The trailing comma and space go with the tag, which keeps the object valid JSON.
			ReplaceText(content / "prefabs/soldier.json", "\"tag\": \"Soldier\", ", "");
		},
		"prefabs/soldier.json: @Soldier: a soldier must carry a tag"},
	{"ContactCircleOutsideTheArea",
		[](const fs::path &content) {
			ReplaceText(content / "prefabs/player_area.json", "\"radius\": 0.55", "\"radius\": 1.5");
		},
		"campaign/map_00.json: Maps/Map00/Level0/Player/Contact (in a copy of PlayerArea): the contact circle must lie"
		" inside the area's own circle"},
};

// Gives each case a private copy of the content, so no breakage carries over into another case.
class BrokenContent : public ::testing::TestWithParam<Breakage> {
protected:
	void SetUp() override
	{
		RegisterGameClasses();
			// The case name in the path keeps cases apart when they run in parallel processes.
			copy = fs::temp_directory_path() / ("marchlands-content-" + std::string(GetParam().name));
		// An interrupted run can leave its folder behind, and fs::copy without an overwrite option
		// fails on files that already exist.
		fs::remove_all(copy);
		fs::copy(Content, copy, fs::copy_options::recursive);
	}
	// Runs even after a failed ASSERT, so the broken copy is gone by the time a failure is looked
	// into.
	void TearDown() override { fs::remove_all(copy); }

	fs::path copy;
};

TEST_P(BrokenContent, IsReportedWithFileAndPath)
{
	// The untouched copy must validate without problems first; otherwise a problem found later
	// might not come from the breakage.
	ASSERT_TRUE(ValidateContent(copy).empty()) << "the copy is broken before the case breaks it";
	GetParam().breakIt(copy);
	std::vector<std::string> problems = ValidateContent(copy);
	// Must stay fatal, because the failure message below calls front() on the list.
	ASSERT_FALSE(problems.empty());
	// One breakage can cause several problems, for instance a short palette in many levels, so the
	// expected one may stand anywhere in the list.
	bool found = std::any_of(problems.begin(), problems.end(),
		[&](const std::string &problem) { return problem.find(GetParam().expected) != std::string::npos; });
	EXPECT_TRUE(found) << "expected a problem containing\n  " << GetParam().expected << "\nfirst reported:\n  "
		<< problems.front();
}

// Names the instances after their case, as in
// Validator/BrokenContent.IsReportedWithFileAndPath/MissingSprite, so a single one can be picked
// with a filter.
INSTANTIATE_TEST_SUITE_P(Validator, BrokenContent, ::testing::ValuesIn(Breakages),
	[](const ::testing::TestParamInfo<Breakage> &tested) { return std::string(tested.param.name); });

} // namespace
