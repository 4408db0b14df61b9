#pragma once
// The button for the privacy policy: shown while the publisher's native
// layer offers it; a press opens the policy. See ServiceButton.

#include "game/ads/ServiceButton.h"

#include <string>

class PolicyManager : public ServiceButton {
public:
	static constexpr const char *ClassName = "PolicyManager";
	static void Describe(engine::ClassBuilder<PolicyManager> &b);

	PolicyManager();

	/// The native layer's answer; "-1" hides the button.
	void setPolicy(std::string value);
	void Policy();
};
