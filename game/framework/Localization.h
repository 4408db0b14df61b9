#pragma once
// The interface texts in every language the game ships, and the language
// the player reads them in. The table is content: lang/UILanguageTextConfig.json,
// a root of the scene holding this component, one line per text:
//
//   "LevelIndexTMP": {"en": "Level ", "zh": "关卡 "},
//
// Labels carry a LanguageText that looks their text up here by key. The
// language is the one stored under "Language" when it is one of the
// table's, else the first of the device's languages the table has, else
// defaultLanguage. A stored value the table lacks (a damaged or older
// profile) is logged and left stored until the player picks a language.
// One per scene; it wakes before the canvas, so the language is chosen
// before any label starts.

#include "engine/core/Describe.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

/// Key -> language -> text.
struct LanguageTexts {
	std::map<std::string, std::map<std::string, std::string>> entries;
};

namespace engine {

template <>
struct FieldTraits<LanguageTexts> {
	static constexpr bool HoldsRefs = false;
	/// {"key": {"en": "...", "zh": "..."}, ...}; every text a string.
	static void Read(LanguageTexts &value, const nlohmann::json &json, LoadContext &);
	static nlohmann::json Write(const LanguageTexts &value);
};

} // namespace engine

class Localization : public engine::Component {
public:
	static constexpr const char *ClassName = "Localization";
	static void Describe(engine::ClassBuilder<Localization> &b);

	static inline engine::Ref<Localization> Instante;

	/// The table's languages, in the order the settings control steps
	/// through them, e.g. ["en", "zh"].
	std::vector<std::string> languages;
	/// Read when neither the profile nor the device names one of them.
	std::string defaultLanguage = "en";
	LanguageTexts texts;

	/// The language the labels show now.
	const std::string &Current() const { return current; }
	/// The text of a key in the current language; nothing when the table
	/// has no such key or the key lacks that language.
	std::optional<std::string> Find(const std::string &key) const;
	/// The scene's text for a key, or the fallback (the game's own text)
	/// when the scene has no table or the table lacks the key; a missing key
	/// is logged once per key.
	static std::string Text(const std::string &key, const std::string &fallback);

	/// Which language to show: the stored one if the table has it, else the
	/// first device language (its language part: "zh_CN" is "zh") it has,
	/// else the default. storedUnknown is set when a stored value was
	/// passed that the table lacks.
	static std::string Choose(const std::vector<std::string> &available, const std::string &fallback,
		const std::optional<std::string> &stored, const std::vector<std::string> &device, bool &storedUnknown);

	/// Shows the interface in this language and stores it; an unknown code
	/// changes nothing and is logged.
	void SetLanguage(std::string code);
	/// The settings control: the next language of the table, after the last
	/// the first.
	void NextLanguage();
	/// Every label of the scene shows its text in the current language.
	void Refresh();

protected:
	void Awake() override;

private:
	std::string current;
	/// Missing texts already logged, as "language/key".
	mutable std::set<std::string> reported;
};
