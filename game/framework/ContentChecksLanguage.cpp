// The language table against the scene: every language has every key, and
// every label the player reads looks its text up in the table.
#include "game/framework/ContentChecks.h"

#include "game/framework/LanguageText.h"
#include "game/framework/Localization.h"

#include "engine/render/Text.h"

#include <cctype>
#include <set>

namespace {

// Text a player reads as words: two letters in a row, or any character
// beyond ASCII ("关卡"). Numbers and their signs ("+200", "x3", "0H:0M:0S")
// are formatted by the code and stay as they are in every language.
bool Words(const std::string &text)
{
	for(std::size_t i = 0; i < text.size(); ++i)
	{
		auto c = static_cast<unsigned char>(text[i]);
		if(c >= 0x80)
			return true;
		if(i + 1 < text.size() && std::isalpha(c) && std::isalpha(static_cast<unsigned char>(text[i + 1])))
			return true;
	}
	return false;
}

} // namespace

void ContentChecks::Languages()
{
	const Localization *table = Only<Localization>("Localization (the language table, lang/UILanguageTextConfig.json)");
	languageTable = table;
	if(!table)
		return;
	const engine::GameObject &owner = table->Owner();
	std::set<std::string> languages;
	for(const std::string &language : table->languages)
		if(!languages.insert(language).second)
			Report(owner, "Localization.languages names \"" + language + "\" twice");
	if(languages.empty())
		Report(owner, "Localization.languages is empty");
	else if(!languages.count(table->defaultLanguage))
		Report(owner, "Localization.defaultLanguage \"" + table->defaultLanguage + "\" is not one of its languages");
	for(const auto &[key, texts] : table->texts.entries)
	{
		for(const std::string &language : table->languages)
			if(!texts.count(language))
				Report(owner, "Localization.texts: \"" + key + "\" has no \"" + language + "\" text");
		for(const auto &[language, text] : texts)
			if(!languages.count(language))
				Report(owner, "Localization.texts: \"" + key + "\" has a \"" + language
					+ "\" text, which is not one of the languages");
	}
}

void ContentChecks::Label(const engine::GameObject &object)
{
	const auto *label = object.TryGet<engine::Text>();
	const auto *language = object.TryGet<LanguageText>();
	if(language && !label)
		Report(object, "LanguageText \"" + language->KeyOf() + "\" is on an object without a Text");
	if(!label)
		return;
	if(!language)
	{
		if(Words(label->text))
			Report(object, "Text \"" + label->text + "\" is read by the player but has no LanguageText: give it one"
				" and its key a line in lang/UILanguageTextConfig.json");
		return;
	}
	if(languageTable && !languageTable->texts.entries.count(language->KeyOf()))
		Report(object, "LanguageText looks up \"" + language->KeyOf() + "\", which the language table has no line for");
}
