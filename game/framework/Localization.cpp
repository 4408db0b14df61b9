/*
 * Loads the table of texts, picks the language at Awake and answers lookups by key. Awake gathers
 * the stored value and the device's languages and leaves the decision to Choose, which touches no
 * state of the component. Labels reach the table through the static Text, which goes by Instante,
 * so before Awake they get their fallbacks. A change runs through SetLanguage: it sets current,
 * writes the profile, then Refresh makes the labels look their texts up again.
 */
#include "game/framework/Localization.h"

#include "game/data/GameData.h"
#include "game/data/Profile.h"
#include "game/framework/LanguageText.h"

#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/platform/services/DeviceLanguages.h"

#include <algorithm>
#include <set>

namespace {

// What a stored language of another kind (an int, a real) reads as; no
// table names a language so.
const std::string NotAText = "\x01";

bool Has(const std::vector<std::string> &list, const std::string &item)
{
	return std::find(list.begin(), list.end(), item) != list.end();
}

} // namespace

namespace engine {

void FieldTraits<LanguageTexts>::Read(LanguageTexts &value, const nlohmann::json &json, LoadContext &)
{
	if(!json.is_object())
		throw ContentError("expected an object of keys, got " + json.dump().substr(0, 80));
	// Drops what value held before, so a read replaces and never merges.
	value.entries.clear();
	for(const auto &[key, texts] : json.items())
	{
		if(!texts.is_object())
			throw ContentError(key + ": expected an object of languages, got " + texts.dump().substr(0, 80));
		auto &entry = value.entries[key];
		for(const auto &[language, text] : texts.items())
		{
			if(!text.is_string())
				throw ContentError(key + ": " + language + ": expected a text, got " + text.dump().substr(0, 80));
			entry[language] = text.get<std::string>();
		}
	}
}

nlohmann::json FieldTraits<LanguageTexts>::Write(const LanguageTexts &value)
{
	nlohmann::json object = nlohmann::json::object();
	for(const auto &[key, texts] : value.entries)
		object[key] = texts;
	return object;
}

} // namespace engine

void Localization::Describe(engine::ClassBuilder<Localization> &b)
{
	b.Field("languages", &Localization::languages)
		.Field("defaultLanguage", &Localization::defaultLanguage)
		.Field("texts", &Localization::texts)
		.Method("SetLanguage", &Localization::SetLanguage)
		.Method("NextLanguage", &Localization::NextLanguage)
		.Method("Refresh", &Localization::Refresh);
}

std::optional<std::string> Localization::Find(const std::string &key) const
{
	auto entry = texts.entries.find(key);
	if(entry == texts.entries.end())
		return std::nullopt;
	auto text = entry->second.find(current);
	if(text == entry->second.end())
		return std::nullopt;
	return text->second;
}

std::string Localization::Text(const std::string &key, const std::string &fallback)
{
	const Localization *table = Instante.Get();
	if(!table)
		return fallback;
	if(std::optional<std::string> found = table->Find(key))
		return *found;
	// Each missing key is worth one line, not one per label per refresh.
	if(table->reported.insert(table->current + "/" + key).second)
		engine::Log().warn("{}: the language table has no \"{}\" text for \"{}\"; the game's own text is shown",
			table->LogName(), table->current, key);
	return fallback;
}

// With en and zh available, a stored "fr" and device languages "de_DE", "zh_CN", the flag is set,
// de is passed over and zh is returned. A stored value that is available returns first, with the
// flag still false.
std::string Localization::Choose(const std::vector<std::string> &available, const std::string &fallback,
	const std::optional<std::string> &stored, const std::vector<std::string> &device, bool &storedUnknown)
{
	storedUnknown = false;
	if(stored)
	{
		if(Has(available, *stored))
			return *stored;
		storedUnknown = true;
	}
	for(const std::string &locale : device)
		if(std::string language = engine::DeviceLanguages::LanguageOf(locale); !language.empty() && Has(available, language))
			return language;
	return fallback;
}

void Localization::SetLanguage(std::string code)
{
	if(!Has(languages, code))
	{
		engine::Log().warn("{}: \"{}\" is not a language of the table; the interface stays in \"{}\"", LogName(), code, current);
		return;
	}
	// current must change before Refresh, since each label's Apply ends in Find, which reads it.
	current = code;
	Profile(*this).SetString(GameData::Get().Language, code);
	Refresh();
}

void Localization::NextLanguage()
{
	engine::Require(!languages.empty(), LogName() + " lists no languages");
	auto now = std::find(languages.begin(), languages.end(), current);
	// With en and zh: from en, now + 1 is zh; from zh it is the end, so en comes next. A current
	// language missing from the list also leads to the first. The test for the end comes first
	// because now + 1 must not be formed from it.
	SetLanguage(now == languages.end() || now + 1 == languages.end() ? languages.front() : *(now + 1));
}

void Localization::Refresh()
{
	std::vector<LanguageText *> labels;
	GetWorld().FindAll(labels, true);
	// Apply throws for a label without a Text, so each label gets a Guard of its own.
	for(LanguageText *label : labels)
		GetWorld().Guard(label, "showing its text in the new language", [label] { label->Apply(); });
}

void Localization::Awake()
{
	Instante = this;
	const std::string &key = GameData::Get().Language;
	// The validator's world has no profile; it still gets a language.
	const auto *store = GetWorld().TryService<engine::KeyValueStore>();
	std::optional<std::string> stored;
	// HasKey keeps an absent entry apart from one of another kind: absent leaves stored empty and
	// nothing is reported, while a non-text value becomes NotAText, which Choose flags as unknown.
	if(store && store->HasKey(key))
		stored = store->GetString(key, NotAText);
	const auto *device = GetWorld().TryService<engine::DeviceLanguages>();
	const std::vector<std::string> none;
	bool storedUnknown = false;
	current = Choose(languages, defaultLanguage, stored, device ? device->preferred : none, storedUnknown);
	// Read at every scene load: once a session is enough to find it.
	static std::set<std::string> reported;
	// On a repeat the insert fails and the else branch tests storedUnknown again, so nothing is
	// logged.
	if(storedUnknown && reported.insert(*stored).second)
		engine::Log().warn("{}: the stored \"{}\" (\"{}\") is not a language of the table; showing \"{}\" and keeping"
			" the stored value", LogName(), key, *stored == NotAText ? std::string("not a text") : *stored, current);
	else if(!storedUnknown)
		engine::Log().debug("{}: the interface is in \"{}\"", LogName(), current);
}
