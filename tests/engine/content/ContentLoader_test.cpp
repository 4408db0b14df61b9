// Scenes and prefabs from JSON, and the errors a bad file gets.
#include "engine/content/ContentLoader.h"
#include "engine/core/Binding.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace engine;

namespace {

// A record for list fields. Its defaults are not zero, so a test can tell a field the JSON left
// out (count stays 10) from one that was cleared.
struct Row {
	static void Describe(RecordBuilder<Row> &b) { b.Field("count", &Row::count).Field("rate", &Row::rate); }
	int count = 10;
	float rate = 1.f;
};

enum class Mood { Calm, Angry };

} // namespace

// The inclusive range of numbers accepted for a Mood: 0 and 1 pass, 2 is refused with "expected 0
// to 1, got 2". It has to stand before Area's Describe uses the enum, and outside the unnamed
// namespace, because a template can only be specialised from a namespace that encloses it.
template <>
struct engine::EnumRange<Mood> {
	static constexpr int First = 0, Last = 1;
};

namespace {

// Has one field of each kind the tests load: number, colour, object and component references,
// lists, records and an enum. JSON files refer to it by ClassName, "TestArea", and to its members
// by the names given in Describe, so renaming either breaks the scenes and the expected messages
// below.
class Area : public Component {
public:
	static constexpr const char *ClassName = "TestArea";
	static void Describe(ClassBuilder<Area> &b)
	{
		b.Field("count", &Area::count)
			.Field("tint", &Area::tint)
			.Field("label", &Area::label)
			.Field("neighbour", &Area::neighbour)
			.Field("points", &Area::points)
			.Field("soldier", &Area::soldier)
			.Field("rows", &Area::rows)
			.Field("mood", &Area::mood)
			.Method("Poke", &Area::Poke)
			.Method("Give", &Area::Give);
	}
	int count = 0;
	Color tint;
	Ref<GameObject> label;
	Ref<Area> neighbour;
	std::vector<Ref<GameObject>> points;
	Ref<GameObject> soldier;
	std::vector<Row> rows;
	Mood mood = Mood::Calm;
	// The two counters are not described as fields, so only the methods change them, and a changed
	// value proves that a binding called its method.
	int pokes = 0;
	int given = 0;
	void Poke() { ++pokes; }
	void Give(int amount) { given += amount; }
};

// Carries a list of bindings, so the tests can check that a target, a component, a method and its
// arguments are resolved from JSON.
class Clicker : public Component {
public:
	static constexpr const char *ClassName = "TestClicker";
	static void Describe(ClassBuilder<Clicker> &b) { b.Field("onClick", &Clicker::onClick); }
	std::vector<Binding> onClick;
};

// Gives each test its own content folder with two prefabs in it, and removes the folder
// afterwards. Tests add their scene files with Write.
class Content : public ::testing::Test {
protected:
	void SetUp() override
	{
		// Both classes must be registered before a scene names them, or their types would be
		// unknown to the loader.
		Register<Area>();
		Register<Clicker>();
		dir = std::filesystem::temp_directory_path() / ("march_content_" + std::to_string(::getpid()));
		std::filesystem::create_directories(dir / "prefabs");
		// The paths in label and points start at the prefab's own root, not at the scene's. Layer
		// 8, the tag and count 3 are the values an instance keeps unless it overrides them.
		Write("prefabs/area.json", R"({"root": {"name": "AreaPrefab", "layer": 8, "tag": "Player",
			"components": [{"type": "TestArea", "count": 3, "label": "Label", "points": ["Points/p0", "Points/p1"]}],
			"children": [{"name": "Label"}, {"name": "Points", "children": [{"name": "p0", "position": [0.5, 0]}, {"name": "p1"}]}]}})");
		Write("prefabs/soldier.json", R"({"root": {"name": "Soldier", "tag": "Soldier"}})");
	}
	void TearDown() override { std::filesystem::remove_all(dir); }
	// The stream is a temporary, closed at the end of the statement, so a loader created next
	// reads the whole text.
	void Write(const std::string &name, const std::string &text) { std::ofstream(dir / name) << text; }

	// Returns the message of the ContentError the scene causes, or "(loaded)" when there is none,
	// so a bad file that loads by mistake fails the comparison with a readable value. Other
	// exception types are not caught and fail the test. The loader is new for each call, so a
	// bad.json written earlier in the same test is not reused from its cache.
	std::string LoadError(const std::string &scene)
	{
		Write("bad.json", scene);
		ContentLoader loader(dir);
		World world;
		try
		{
			world.LoadScene(loader.Scene("bad.json"));
		}
		catch(const ContentError &error)
		{
			return error.what();
		}
		return "(loaded)";
	}

	std::filesystem::path dir;
};

} // namespace

TEST_F(Content, SceneWithPrefabInstancesResolvesPathsInsideAndOutside)
{
	// A overrides some fields of the prefab's TestArea and B overrides the object's own settings,
	// so one scene shows both what is replaced and what is kept. A refers to B, which stands later
	// in the file, so references can only be resolved once the later objects exist.
	Write("scene.json", R"({"prefabs": ["prefabs/area.json", "prefabs/soldier.json"], "objects": [
		{"name": "Level", "children": [
			{"name": "A", "prefab": "AreaPrefab", "position": [1, 2, 0],
			 "components": [{"type": "TestArea", "tint": "#ff000080", "neighbour": "Level/B", "soldier": "@Soldier",
				"rows": [{"count": 5}, {"rate": 2.5}]}]},
			{"name": "B", "prefab": "AreaPrefab", "layer": 6, "tag": "Enemy1", "active": false}]},
		{"name": "Menu", "components": [{"type": "TestClicker",
			"onClick": [{"target": "Level/A", "component": "TestArea", "method": "Give", "args": [7]}]}]}]})");
	ContentLoader loader(dir);
	World world;
	world.LoadScene(loader.Scene("scene.json"));

	GameObject *a = world.Find("Level/A");
	GameObject *b = world.Find("Level/B");
	ASSERT_TRUE(a && b);
	Area &area = a->Get<Area>();
	EXPECT_EQ(area.count, 3) << "prefab value kept";
	// The last two hex digits are the alpha: 80 is 128, hence 128 / 255.
	EXPECT_EQ(area.tint, (Color{1.f, 0.f, 0.f, 128.f / 255.f}));
	EXPECT_EQ(area.label.Get(), a->Find("Label")) << "prefab-relative path remapped into the copy";
	ASSERT_EQ(area.points.size(), 2u);
	EXPECT_EQ(area.points[0].Get(), a->Find("Points/p0"));
	EXPECT_EQ(area.neighbour.Get(), b->TryGet<Area>());
	// The "@" form refers to the prefab template itself rather than to an object in the scene.
	EXPECT_TRUE(area.soldier && area.soldier->IsTemplate());
	ASSERT_EQ(area.rows.size(), 2u);
	EXPECT_EQ(area.rows[0].count, 5);
	// The second row gives only a rate, so its count keeps Row's default of 10.
	EXPECT_EQ(area.rows[1].count, 10);
	EXPECT_EQ(area.rows[1].rate, 2.5f);
	EXPECT_EQ(b->Layer(), 6);
	EXPECT_EQ(b->Tag(), "Enemy1");
	EXPECT_FALSE(b->ActiveSelf());
	EXPECT_EQ(a->Layer(), 8);
	// A stands at x = 1 and p0 at .5 within it, and Points adds no offset, so the position in the
	// world is 1.5.
	EXPECT_NEAR(a->Find("Points/p0")->Position().x, 1.5f, 1e-5f);

	// The argument 7 from the JSON reaches Give, which raises given from 0 to 7.
	world.Find("Menu")->Get<Clicker>().onClick[0].Invoke();
	EXPECT_EQ(area.given, 7);

	// A reload builds the same scene again from the cached file.
	world.ReloadScene();
	// Looked up afresh, because area still refers to the component from before the reload.
	EXPECT_EQ(world.Find("Level/A")->Get<Area>().count, 3);
}

// One broken scene and the exact message expected for it. The name becomes part of the test's
// name, so it must be unique and hold only letters, digits or underscores.
struct BadFile {
	const char *name;
	const char *scene;
	const char *message;
};

// Content is already a Test, so only the parameter interface is added; TestWithParam would bring
// in a second Test base.
class BadFiles : public Content, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadFiles, NameTheFileTheObjectAndTheField)
{
	EXPECT_EQ(LoadError(GetParam().scene), GetParam().message);
}

// Messages go from the outside in: file, object path, then class and field, then the index within
// a list. The wrong count in B under A therefore reads "bad.json: A/B: TestArea.count: ...". The
// whole text is compared, so a change of wording in the loader has to be repeated here.
INSTANTIATE_TEST_SUITE_P(Cases, BadFiles,
	::testing::Values(
		BadFile{"UnknownType", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
			"bad.json: A: unknown component type \"Nope\""},
		BadFile{"UnknownField", R"({"objects": [{"name": "A", "components": [{"type": "TestArea", "cuont": 1}]}]})",
			"bad.json: A: TestArea.cuont: class TestArea has no field \"cuont\""},
		BadFile{"WrongKind", R"({"objects": [{"name": "A", "children": [{"name": "B",
			"components": [{"type": "TestArea", "count": "many"}]}]}]})",
			"bad.json: A/B: TestArea.count: expected an integer, got \"many\""},
		BadFile{"EnumOutOfRange", R"({"objects": [{"name": "A", "components": [{"type": "TestArea", "mood": 2}]}]})",
			"bad.json: A: TestArea.mood: expected 0 to 1, got 2"},
		BadFile{"MissingPath", R"({"objects": [{"name": "A", "components": [{"type": "TestArea", "label": "A/Gone"}]}]})",
			"bad.json: A: TestArea.label: no object at path \"A/Gone\""},
		BadFile{"WrongComponentAtPath",
			R"({"objects": [{"name": "A", "components": [{"type": "TestArea", "neighbour": "B"}]}, {"name": "B"}]})",
			"bad.json: A: TestArea.neighbour: object \"B\" has no TestArea"},
		BadFile{"UnknownMethod", R"({"objects": [{"name": "A", "components": [{"type": "TestClicker",
			"onClick": [{"target": "A", "component": "TestArea", "method": "Pokee"}]}]}]})",
			"bad.json: A: TestClicker.onClick: [0]: class TestArea has no method named \"Pokee\""},
		BadFile{"WrongArgument", R"({"objects": [{"name": "A", "components": [{"type": "TestClicker",
			"onClick": [{"target": "A", "component": "TestArea", "method": "Give", "args": [true]}]}]}]})",
			"bad.json: A: TestClicker.onClick: [0]: expected int, got true"},
		BadFile{"RecordField", R"({"objects": [{"name": "A", "components": [{"type": "TestArea", "rows": [{"cont": 1}]}]}]})",
			"bad.json: A: TestArea.rows: [0]: unknown field \"cont\""},
		BadFile{"UnknownKey", R"({"objects": [{"name": "A", "postion": [0, 0]}]})", "bad.json: A: unknown key \"postion\""},
		BadFile{"NoName", R"({"objects": [{"components": []}]})", "bad.json: every object needs a \"name\" text"},
		BadFile{"NameNotText", R"({"objects": [{"name": "A", "children": [{"name": [1]}]}]})",
			"bad.json: A: every object needs a \"name\" text"},
		BadFile{"KeepNotBool", R"({"objects": [{"name": "A", "keep": "yes"}]})",
			"bad.json: A: keep: expected a boolean, got \"yes\""},
		BadFile{"UnknownPrefab", R"({"objects": [{"name": "A", "prefab": "Castle"}]})",
			"bad.json: A: no prefab template named \"Castle\" (list its file under \"prefabs\")"},
		BadFile{"PrefabOutsideTheFolder", R"({"prefabs": ["../secret.json"], "objects": []})",
			"\"../secret.json\": a content file name may not leave the content folder"},
		BadFile{"AbsolutePrefab", R"({"prefabs": ["/etc/passwd"], "objects": []})",
			"\"/etc/passwd\": content file names are relative to the content folder"},
		BadFile{"BadLayer", R"({"objects": [{"name": "A", "layer": 40}]})",
			"bad.json: A: layer 40 of \"A\" is not 0 to 31"},
		BadFile{"NotAScene", R"([1, 2])", "bad.json: a scene file holds {\"prefabs\": [files], \"objects\": [objects]}"}),
	[](const auto &param) { return std::string(param.param.name); });

TEST_F(Content, BrokenJsonNamesTheFileAndThePosition)
{
	std::string message = LoadError(R"({"objects": [)");
	// rfind with position 0 looks only at the start of the text, so this checks the prefix. The
	// rest of the message is left open except for the line number.
	EXPECT_EQ(message.rfind("bad.json: not valid JSON: ", 0), 0u) << message;
	EXPECT_NE(message.find("line 1"), std::string::npos) << message;
}

TEST_F(Content, IncludedFilesBuildInPlaceAndNameThemselvesInErrors)
{
	std::filesystem::create_directories(dir / "campaign");
	// Unlike the paths in a prefab, those in an included file start at the scene's root: L0 names
	// its sibling as World/Map0/L1, with the World object that holds the include.
	Write("campaign/map.json", R"({"root": {"name": "Map0", "children": [{"name": "L0",
		"components": [{"type": "TestArea", "neighbour": "World/Map0/L1"}]}, {"name": "L1", "components": [{"type": "TestArea"}]}]}})");
	Write("scene.json", R"({"objects": [{"name": "World", "children": [{"include": "campaign/map.json"}]}]})");
	ContentLoader loader(dir);
	World world;
	world.LoadScene(loader.Scene("scene.json"));
	GameObject *level = world.Find("World/Map0/L0");
	ASSERT_NE(level, nullptr);
	EXPECT_EQ(level->Get<Area>().neighbour.Get(), world.Find("World/Map0/L1")->TryGet<Area>());

	// An error inside an included file names that file rather than bad.json, while the object path
	// still starts at World.
	Write("campaign/broken.json", R"({"root": {"name": "Map1", "components": [{"type": "TestArea", "label": "World/Nope"}]}})");
	EXPECT_EQ(LoadError(R"({"objects": [{"name": "World", "children": [{"include": "campaign/broken.json"}]}]})"),
		"campaign/broken.json: World/Map1: TestArea.label: no object at path \"World/Nope\"");
	// Here the include entry itself is at fault, so the message names the file that contains it.
	EXPECT_EQ(LoadError(R"({"objects": [{"include": "../outside.json"}]})"),
		"bad.json: \"../outside.json\": a content file name may not leave the content folder");
}
