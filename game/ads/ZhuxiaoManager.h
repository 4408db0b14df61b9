#pragma once
// The button for deleting the player's account: shown while the
// publisher's native layer offers it; a press opens the deletion page. See
// ServiceButton.

#include "game/ads/ServiceButton.h"

#include <string>

class ZhuxiaoManager : public ServiceButton {
public:
	static constexpr const char *ClassName = "ZhuxiaoManager";
	static void Describe(engine::ClassBuilder<ZhuxiaoManager> &b);

	ZhuxiaoManager();

	/// The native layer's answer; "-1" hides the button.
	void setZhuxiao(std::string value);
	void Zhuxiao();
};
