// Content files written to hurt: prefabs that list or hold themselves,
// objects nested far past any scene, links that lead out of the folder. Each
// must be a ContentError naming the file, never a crash or a read elsewhere.
#include "engine/content/ContentLoader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Each test gets its own folder tree: "content" is the loader's root and "outside" is a sibling
// that no load may reach. Tests write files, then call LoadError, which reads them back from disk.
class HostileContent : public ::testing::Test {
protected:
	void SetUp() override
	{
		// The process id and test name keep test processes that run side by side from deleting
		// each other's folders.
		base = fs::temp_directory_path() / ("march_hostile_" + std::to_string(::getpid()) + "_"
			+ ::testing::UnitTest::GetInstance()->current_test_info()->name());
		// Clears what a run that died before TearDown may have left under the same name. A missing
		// folder is no error here.
		fs::remove_all(base);
		fs::create_directories(base / "content" / "prefabs");
		fs::create_directories(base / "outside");
		content = base / "content";
	}
	void TearDown() override { fs::remove_all(base); }

	// The stream is a temporary, so the file is flushed and closed before the next statement can
	// load it. It creates no folders: the parent must exist already.
	void Write(const fs::path &file, const std::string &text) { std::ofstream(file, std::ios::trunc) << text; }
	// Names are relative to the content folder. Files written earlier and not named here stay on
	// disk.
	void Write(const std::map<std::string, std::string> &files)
	{
		for(const auto &[name, text] : files)
			Write(content / name, text);
	}

	/// The error of loading scene.json, or "" when it loads.
	std::string LoadError()
	{
		// A new loader and world for each call, so nothing held from an earlier case can hide a
		// change on disk.
		ContentLoader loader(content);
		World world;
		try
		{
			world.LoadScene(loader.Scene("scene.json"));
		}
		catch(const ContentError &error)
		{
			// Only ContentError becomes text. Any other exception escapes and fails the test, so a
			// wrong error type is caught too.
			return error.what();
		}
		return {};
	}

	fs::path base;
	fs::path content;
};

// An object "n" with depth - 1 nested children.
std::string Nested(int depth)
{
	// Built with loops, so the helper itself needs no deep stack. Depth 2 gives {"name": "n",
	// "children": [{"name": "n"}]}: the first loop opens one parent and writes the leaf, the
	// second adds the single closing "]}".
	std::string text;
	for(int i = 0; i < depth; ++i)
		text += i + 1 < depth ? R"({"name": "n", "children": [)" : R"({"name": "n"})";
	for(int i = 1; i < depth; ++i)
		text += "]}";
	return text;
}

TEST_F(HostileContent, PrefabsThatListOrHoldThemselvesAreErrorsNamingTheFile)
{
	// The scene lists only a.json; b.json and c.json are reached through it. "A" is the name of
	// the prefab's root object, not of its file.
	const std::string scene = R"({"prefabs": ["prefabs/a.json"], "objects": [{"name": "Copy", "prefab": "A"}]})";
	struct Case {
		const char *name;
		std::map<std::string, std::string> files;
		std::string expected;
	};
	// A cycle is reported from the file where the ring closes, not from where it was entered. In
	// the ring of three, a leads to b, b to c and c back to b, so the message starts at b and
	// leaves a out.
	const Case cases[] = {
		{"lists itself", {{"prefabs/a.json", R"({"prefabs": ["prefabs/a.json"], "root": {"name": "A"}})"}},
			"prefabs/a.json: the prefab lists itself under \"prefabs\""},
		{"two list each other",
			{{"prefabs/a.json", R"({"prefabs": ["prefabs/b.json"], "root": {"name": "A"}})"},
				{"prefabs/b.json", R"({"prefabs": ["prefabs/a.json"], "root": {"name": "B"}})"}},
			"prefabs/a.json: prefabs list each other in a cycle: prefabs/a.json -> prefabs/b.json -> prefabs/a.json"},
		{"three in a ring",
			{{"prefabs/a.json", R"({"prefabs": ["prefabs/b.json"], "root": {"name": "A"}})"},
				{"prefabs/b.json", R"({"prefabs": ["prefabs/c.json"], "root": {"name": "B"}})"},
				{"prefabs/c.json", R"({"prefabs": ["prefabs/b.json"], "root": {"name": "C"}})"}},
			"prefabs/b.json: prefabs list each other in a cycle: prefabs/b.json -> prefabs/c.json -> prefabs/b.json"},
		{"holds a copy of itself",
			{{"prefabs/a.json", R"({"root": {"name": "A", "children": [{"name": "Inner", "prefab": "A"}]}})"}},
			"prefabs/a.json: A/Inner: a prefab cannot hold a copy of a prefab (\"A\")"},
		{"is a copy of itself", {{"prefabs/a.json", R"({"root": {"name": "A", "prefab": "A"}})"}},
			"prefabs/a.json: A: a prefab cannot hold a copy of a prefab (\"A\")"},
	};
	for(const Case &broken : cases)
	{
		// Without this, b.json or c.json from the case before would still be there to satisfy a
		// listing.
		fs::remove_all(content / "prefabs");
		fs::create_directories(content / "prefabs");
		Write({{"scene.json", scene}});
		Write(broken.files);
		std::string error = LoadError();
		EXPECT_NE(error.find(broken.expected), std::string::npos) << broken.name << ": " << error;
	}

	// One prefab listed by two others is no cycle.
	fs::remove_all(content / "prefabs");
	fs::create_directories(content / "prefabs");
	// s.json is reached twice, but never from itself, so a check that refused every file seen
	// before would fail here. The scene copies "S" without listing s.json, so listings must also
	// carry through a and b.
	Write({{"scene.json", R"({"prefabs": ["prefabs/a.json", "prefabs/b.json"], "objects": [{"name": "S", "prefab": "S"}]})"},
		{"prefabs/a.json", R"({"prefabs": ["prefabs/s.json"], "root": {"name": "A"}})"},
		{"prefabs/b.json", R"({"prefabs": ["prefabs/s.json"], "root": {"name": "B"}})"},
		{"prefabs/s.json", R"({"root": {"name": "S"}})"}});
	EXPECT_EQ(LoadError(), "");
}

// Code that recursed once per level without a bound could exhaust the stack, and no catch block
// can turn that into an error.
TEST_F(HostileContent, FiftyThousandNestedChildrenAreAnErrorNamingTheFile)
{
	// The scene has no objects, so the deep prefab must be refused when it is read, not when it is
	// copied.
	Write({{"scene.json", R"({"prefabs": ["prefabs/deep.json"], "objects": []})"},
		{"prefabs/deep.json", R"({"root": )" + Nested(50000) + "}"}});
	std::string error = LoadError();
	// rfind from position 0 means "starts with". The limit itself is left out of the expected
	// text, so changing it does not break the test. The output is cut to 300 characters in case
	// the message is huge.
	EXPECT_EQ(error.rfind("prefabs/deep.json: n: objects nest more than", 0), 0u) << error.substr(0, 300);

	// In the scene, and inside a file it includes.
	Write({{"scene.json", R"({"objects": [)" + Nested(50000) + "]}"}});
	error = LoadError();
	EXPECT_EQ(error.rfind("scene.json: n: objects nest more than", 0), 0u) << error.substr(0, 300);
	// The error must name the included file that holds the deep objects, not the scene that
	// includes it.
	Write({{"scene.json", R"({"objects": [{"include": "deep_scene.json"}]})"},
		{"deep_scene.json", R"({"root": )" + Nested(50000) + "}"}});
	error = LoadError();
	EXPECT_EQ(error.rfind("deep_scene.json: n: objects nest more than", 0), 0u) << error.substr(0, 300);

	// Deeper than any shipped file, still well inside the bound.
	Write({{"scene.json", R"({"objects": [)" + Nested(30) + "]}"}});
	EXPECT_EQ(LoadError(), "");
}

// "secret.json" and "linked/p.json" look harmless as text. Only resolving the links shows where
// they lead, so a check for ".." in the name is not enough.
TEST_F(HostileContent, ALinkLeadingOutOfTheFolderIsRefusedLikeAnyPathOutside)
{
	Write(base / "outside" / "secret.json", R"({"root": {"name": "Secret"}})");
	fs::create_directories(base / "outside" / "prefabs");
	Write(base / "outside" / "prefabs" / "p.json", R"({"root": {"name": "P"}})");
	Write(content / "inside.json", R"({"root": {"name": "Inside"}})");
	fs::create_symlink(base / "outside" / "secret.json", content / "secret.json");
	// A relative target is resolved from the folder that holds the link, so this leads to
	// base/outside/prefabs.
	fs::create_symlink("../outside/prefabs", content / "linked");
	fs::create_symlink("inside.json", content / "alias.json");

	const std::pair<std::string, std::string> cases[] = {
		{R"({"objects": [{"include": "secret.json"}]})", "scene.json: \"secret.json\": leads outside the content folder"},
		{R"({"prefabs": ["linked/p.json"], "objects": []})", "\"linked/p.json\": leads outside the content folder"},
		{R"({"objects": [{"include": "../outside/secret.json"}]})",
			"scene.json: \"../outside/secret.json\": a content file name may not leave the content folder"},
	};
	for(const auto &[scene, expected] : cases)
	{
		Write({{"scene.json", scene}});
		std::string error = LoadError();
		EXPECT_NE(error.find(expected), std::string::npos) << scene << ": " << error;
	}

	// A link that stays inside is an ordinary file, and so is a content
	// folder reached through a link.
	Write({{"scene.json", R"({"objects": [{"include": "alias.json"}]})"}});
	EXPECT_EQ(LoadError(), "");
	// If the loader compared resolved files with an unresolved root, every file would seem to lie
	// outside this one.
	fs::create_symlink(content, base / "content_link");
	ContentLoader linked(base / "content_link");
	World world;
	EXPECT_NO_THROW(world.LoadScene(linked.Scene("scene.json")));
	// "Inside" comes from inside.json by way of alias.json, so the included object really arrived.
	EXPECT_NE(world.Find("Inside"), nullptr);
}

} // namespace
