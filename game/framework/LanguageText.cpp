/*
 * Keeps a label's text in step with the chosen language: Start and each language change run Apply,
 * and Compose stores its parts on the component so a later Apply can rebuild the text.
 */
#include "game/framework/LanguageText.h"

#include "game/framework/Localization.h"

#include "engine/core/Error.h"

void LanguageText::Describe(engine::ClassBuilder<LanguageText> &b)
{
	b.Field("Key", &LanguageText::Key).Method("Apply", &LanguageText::Apply);
}

void LanguageText::Apply()
{
	auto *label = Owner().TryGet<engine::Text>();
	engine::Require(label != nullptr, LogName() + " has no Text to show \"" + KeyOf() + "\" in");
	if(!taken)
	{
		// Taken once, so a later miss falls back to the scene's text, not an earlier translation.
		authored = label->text;
		taken = true;
	}
	label->text = composed ? Localization::Text(KeyOf(), prefix) + value : Localization::Text(KeyOf(), authored);
}

void LanguageText::Compose(engine::Text &label, const std::string &fallback, const std::string &value)
{
	auto *language = label.Owner().TryGet<LanguageText>();
	if(!language)
	{
		label.text = Localization::Text(label.Owner().Name(), fallback) + value;
		return;
	}
	language->composed = true;
	language->prefix = fallback;
	language->value = value;
	language->Apply();
}

void LanguageText::Start()
{
	Apply();
}
