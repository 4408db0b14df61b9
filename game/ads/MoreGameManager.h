#pragma once
// The button for the publisher's page of more games: shown while the
// publisher's native layer offers it; a press opens the page. See
// ServiceButton.

#include "game/ads/ServiceButton.h"

#include <string>

class MoreGameManager : public ServiceButton {
public:
	static constexpr const char *ClassName = "MoreGameManager";
	static void Describe(engine::ClassBuilder<MoreGameManager> &b);

	MoreGameManager();

	/// The native layer's answer; "-1" hides the button.
	void setMoreGame(std::string value);
	void MoreGame();
};
