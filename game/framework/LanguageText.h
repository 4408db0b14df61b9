#pragma once
// A label that shows its text from the language table (Localization). The
// key is the object's name; Key names another where the name is shared
// ("Label", "Title"). The label shows its text when it starts and again
// whenever the player changes the language.
//
// Labels the code composes (the level badge, the upgrades' levels, the
// customer-service address) keep the table's text as a prefix and what the
// code gives after it: the code calls Compose, and the number keeps the
// format the code gave it. Without a table, or with a key the table lacks,
// a label keeps the scene's own text (a composed one the code's own prefix).

#include "engine/core/Describe.h"
#include "engine/render/Text.h"

#include <string>

class LanguageText : public engine::Component {
public:
	static constexpr const char *ClassName = "LanguageText";
	static void Describe(engine::ClassBuilder<LanguageText> &b);

	/// The table's key; empty means the object's name.
	std::string Key;

	/// The key it looks up.
	const std::string &KeyOf() const { return Key.empty() ? Owner().Name() : Key; }
	/// Shows the current language's text (and the composed part after it).
	/// GameError when the object has no Text.
	void Apply();

	/// Shows the table's text for the label's key followed by value, the
	/// fallback when there is no such text. The key is that of the label's
	/// LanguageText, or the label's object's name when it has none.
	static void Compose(engine::Text &label, const std::string &fallback, const std::string &value);

protected:
	void Start() override;

private:
	/// The scene's text, taken before the first change.
	std::string authored;
	bool taken = false;
	/// Set by Compose: the code's prefix and what follows it.
	bool composed = false;
	std::string prefix;
	std::string value;
};
