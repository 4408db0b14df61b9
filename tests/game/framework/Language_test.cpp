// The language table: which language the player gets (stored setting, the
// device's languages, the default), what a label shows when the table lacks
// its text, the settings control that steps through the languages and
// stores the choice, and a damaged stored choice.
#include "game/framework/LanguageText.h"
#include "game/framework/Localization.h"
#include "game/framework/RegisterGame.h"

#include "engine/backends/headless/Harness.h"
#include "engine/content/ContentLoader.h"
#include "engine/core/Log.h"
#include "engine/platform/services/DeviceLanguages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>

namespace {

// One row of the choice test. A stored value of nullopt means the key was never written, which is
// not the same as an empty text: the first expects storedUnknown false, the second true.
struct ChoiceCase {
	const char *name;
	std::optional<std::string> stored;
	std::vector<std::string> device;
	std::string expected;
	bool storedUnknown;
};

TEST(Language, ChoiceFollowsTheStoredSettingThenTheDeviceThenTheDefault)
{
	const std::vector<std::string> table{"en", "zh"};
	// The order of the device's list decides, not the order of the table: "fr_FR" and "de" are
	// passed over, then "zh_TW" matches "zh" before "en" is reached. Device names are cut to their
	// language part, but a stored value must equal a table code exactly, so a stored "zh_CN"
	// counts as unknown and, with no device languages, ends at the default "en".
	const ChoiceCase cases[] = {
		{"nothing known", std::nullopt, {}, "en", false},
		{"a Chinese device", std::nullopt, {"zh_CN"}, "zh", false},
		{"a browser's tag", std::nullopt, {"zh-Hans-CN", "en-US"}, "zh", false},
		{"the first language the table has", std::nullopt, {"fr_FR", "de", "zh_TW", "en"}, "zh", false},
		{"an English device", std::nullopt, {"en_GB", "zh_CN"}, "en", false},
		{"no language of the table", std::nullopt, {"fr_FR", "ja"}, "en", false},
		{"the C locale", std::nullopt, {"C", "POSIX"}, "en", false},
		{"upper case and a code set", std::nullopt, {"ZH_cn.UTF-8"}, "zh", false},
		{"the stored setting over the device", std::string("en"), {"zh_CN"}, "en", false},
		{"a stored Chinese", std::string("zh"), {}, "zh", false},
		{"a stored unknown code", std::string("fr"), {"zh_CN"}, "zh", true},
		{"a stored region tag", std::string("zh_CN"), {}, "en", true},
		{"an empty stored text", std::string(""), {"en"}, "en", true},
	};
	for(const ChoiceCase &c : cases)
	{
		// Starts as the opposite of the expected flag, so Choose has to write it in both cases; a
		// call that left it untouched would fail the row.
		bool unknown = !c.storedUnknown;
		EXPECT_EQ(Localization::Choose(table, "en", c.stored, c.device, unknown), c.expected) << c.name;
		EXPECT_EQ(unknown, c.storedUnknown) << c.name;
	}
}

TEST(Language, LocaleNamesGiveTheirLanguagePart)
{
	// The part before the first "_", "-", "." or "@" is kept and put in lower case, so
	// "EN_us.UTF-8" gives "en". The neutral locales "C" and "POSIX", with or without a code set,
	// and a part that does not begin as a language code, such as "1x", give an empty text.
	const std::pair<const char *, const char *> cases[] = {{"zh_CN", "zh"}, {"zh-Hans-CN", "zh"}, {"EN_us.UTF-8", "en"},
		{"de@euro", "de"}, {"fr", "fr"}, {"C", ""}, {"C.UTF-8", ""}, {"POSIX", ""}, {"", ""}, {"1x_Y", ""}};
	for(const auto &[locale, language] : cases)
		EXPECT_EQ(engine::DeviceLanguages::LanguageOf(locale), language) << locale;
}

// Labels without a "Key" are looked up by their object's name, which is how "LevelIndexTMP" finds
// its entry and "Missing" finds none. The authored "HELLO!" differs from the table's "HELLO" by
// one character, so a test can tell which of the two a label shows.
const char *Scene = R"({"objects": [
	{"name": "GameData", "components": [{"type": "GameData"}]},
	{"name": "Table", "components": [{"type": "Localization", "languages": ["en", "zh"], "defaultLanguage": "en",
		"texts": {
			"Play": {"en": "PLAY", "zh": "开始"},
			"LevelIndexTMP": {"en": "Level ", "zh": "关卡 "},
			"OnlyEnglish": {"en": "HELLO"}
		}}]},
	{"name": "Canvas", "children": [
		{"name": "Label", "components": [{"type": "Text", "text": "PLAY"}, {"type": "LanguageText", "Key": "Play"}]},
		{"name": "LevelIndexTMP", "components": [{"type": "Text", "text": "关卡 1"}, {"type": "LanguageText"}]},
		{"name": "Missing", "components": [{"type": "Text", "text": "AUTHORED"}, {"type": "LanguageText"}]},
		{"name": "Half", "components": [{"type": "Text", "text": "HELLO!"}, {"type": "LanguageText", "Key": "OnlyEnglish"}]},
		{"name": "Later", "active": false, "components": [{"type": "Text", "text": "PLAY"},
			{"type": "LanguageText", "Key": "Play"}]}
	]}
]})";

class LanguageScene : public ::testing::Test {
protected:
	void SetUp() override { RegisterGameClasses(); }

	// The device's languages have to be set before the scene is built, because the table makes its
	// choice while it loads. A second call within a test keeps the same harness and store, so it
	// acts as the next start of the game.
	void Load(std::vector<std::string> device)
	{
		harness.Languages().preferred = std::move(device);
		harness.GetWorld().LoadScene([&](engine::World &into) { loader.BuildSceneText(into, Scene, "language scene"); });
		harness.Step();
	}
	std::string Shown(const char *name) { return harness.GetWorld().Find(name)->Get<engine::Text>().text; }
	engine::Text &Label(const char *name) { return harness.GetWorld().Find(name)->Get<engine::Text>(); }
	// Valid only once Load has put a Localization into the world, as the pointer is dereferenced
	// directly.
	Localization &Table() { return *Localization::Instante; }

	engine::Harness harness;
	engine::ContentLoader loader{std::filesystem::temp_directory_path()};
};

TEST_F(LanguageScene, LabelsShowTheDevicesLanguageAndComposedNumbersKeepTheirForm)
{
	struct Case {
		std::vector<std::string> device;
		const char *play;
		const char *level;
	};
	const Case cases[] = {{{"zh_CN"}, "开始", "关卡 12"}, {{"en_US"}, "PLAY", "Level 12"}, {{"fr_FR"}, "PLAY", "Level 12"}};
	for(const Case &c : cases)
	{
		Load(c.device);
		SCOPED_TRACE(c.device.front());
		EXPECT_EQ(Shown("Label"), c.play);
		// The game passes its own Chinese prefix whatever the language is. With a table present
		// the label's entry replaces it, so an English device shows "Level 12"; "fr_FR" is not in
		// the table and ends at the default, also English.
		LanguageText::Compose(Label("LevelIndexTMP"), "关卡 ", "12");
		EXPECT_EQ(Shown("LevelIndexTMP"), c.level);
	}
}

TEST_F(LanguageScene, ATextTheTableLacksKeepsTheScenesOwnAndIsLoggedOnce)
{
	// Opened before Load, since the labels already report their missing texts while the scene
	// starts. The two refreshes below meet the same gaps again and must add no further line.
	engine::LogCapture log;
	Load({"zh_CN"});
	EXPECT_EQ(Shown("Missing"), "AUTHORED");
	EXPECT_EQ(Shown("Half"), "HELLO!") << "no Chinese text: the scene's own, not the English one";
	Table().Refresh();
	Table().Refresh();
	EXPECT_EQ(log.Count("\"Missing\""), 1);
	EXPECT_EQ(log.Count("\"OnlyEnglish\""), 1);

	// "Half" has an English entry, so it now takes "HELLO" from the table, while "Missing" has no
	// entry in either language and keeps its authored text.
	Table().SetLanguage("en");
	EXPECT_EQ(Shown("Half"), "HELLO");
	EXPECT_EQ(Shown("Missing"), "AUTHORED");
}

TEST_F(LanguageScene, ComposingWithoutATableUsesTheGamesOwnPrefix)
{
	// Load is not called here, so the world holds no Localization and Compose has only the prefix
	// it was given: "关卡 " and "4" make "关卡 4".
	engine::GameObject &object = harness.GetWorld().CreateObject("LevelIndexTMP");
	engine::Text &label = object.AddComponent<engine::Text>();
	harness.Step();
	LanguageText::Compose(label, "关卡 ", "4");
	EXPECT_EQ(label.text, "关卡 4");
}

TEST_F(LanguageScene, TheSettingStepsThroughTheLanguagesAndIsStoredForTheNextStart)
{
	Load({"en_US"});
	LanguageText::Compose(Label("LevelIndexTMP"), "关卡 ", "3");
	EXPECT_FALSE(harness.Store().HasKey("Language")) << "the device's choice is not stored";

	Table().NextLanguage();
	EXPECT_EQ(Table().Current(), "zh");
	EXPECT_EQ(harness.Store().GetString("Language", ""), "zh");
	EXPECT_EQ(Shown("Label"), "开始");
	EXPECT_EQ(Shown("LevelIndexTMP"), "关卡 3") << "the number stays with the new prefix";
	// This label was inactive during both the load and the change of language, so it first takes
	// its text in the step after it is activated.
	harness.GetWorld().Find("Later")->SetActive(true);
	harness.Step();
	EXPECT_EQ(Shown("Later"), "开始") << "a label that starts after the change";

	// The device still reports English, so only the value kept in the store can lead to "zh" here.
	Load({"en_US"});
	EXPECT_EQ(Table().Current(), "zh") << "the stored choice wins over the device";
	EXPECT_EQ(Shown("Label"), "开始");

	Table().NextLanguage();
	EXPECT_EQ(Table().Current(), "en") << "after the last language the first";
	EXPECT_EQ(harness.Store().GetString("Language", ""), "en");
	EXPECT_EQ(Shown("Label"), "PLAY");
}

TEST_F(LanguageScene, AnUnknownLanguageCodeChangesNothing)
{
	Load({"zh_CN"});
	// Opened after Load, so the count covers only what SetLanguage logs about the refused code.
	engine::LogCapture log;
	Table().SetLanguage("fr");
	EXPECT_EQ(Table().Current(), "zh");
	EXPECT_FALSE(harness.Store().HasKey("Language"));
	EXPECT_EQ(Shown("Label"), "开始");
	EXPECT_EQ(log.Count("\"fr\""), 1);
}

TEST_F(LanguageScene, ADamagedStoredLanguageFallsBackToTheDeviceWithALogLineAndStaysStored)
{
	struct Case {
		const char *name;
		// A function rather than a value, because the damage differs in type as well as in
		// content: one case stores an int under a key that is read as text.
		std::function<void(engine::KeyValueStore &)> store;
	};
	// The "bytes" case gives the length 3 explicitly; without it the string would end at the zero
	// byte and hold only "z".
	const Case cases[] = {
		{"an unknown code", [](engine::KeyValueStore &s) { s.SetString("Language", "xx"); }},
		{"an int", [](engine::KeyValueStore &s) { s.SetInt("Language", 5); }},
		{"an empty text", [](engine::KeyValueStore &s) { s.SetString("Language", ""); }},
		{"bytes", [](engine::KeyValueStore &s) { s.SetString("Language", std::string("z\0h", 3)); }},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.name);
		// The cases share one harness, so the entry left by the case before is removed first. The
		// log capture is made anew in each round and before Load, which keeps the expected count
		// at 1 per case.
		harness.Store().DeleteAll();
		c.store(harness.Store());
		engine::LogCapture log;
		Load({"zh_CN"});
		EXPECT_EQ(Table().Current(), "zh");
		EXPECT_EQ(Shown("Label"), "开始");
		EXPECT_EQ(log.Count("the stored \"Language\""), 1);
		EXPECT_TRUE(harness.Store().HasKey("Language")) << "kept until the player picks a language";
	}
}

} // namespace
