#pragma once
// The languages the player has set on the device or in the browser, most
// wanted first, as the platform names them ("zh-CN", "en_US", "fr"). A world
// service (world.SetService<DeviceLanguages>(&languages)); the game picks its
// interface language from it. Empty when the platform says nothing, which
// is what the headless fakes give unless a test sets a list.

#include <string>
#include <vector>

namespace engine {

struct DeviceLanguages {
	std::vector<std::string> preferred;

	/// The language part of a locale name, lower case: "zh" for "zh-Hans-CN"
	/// or "ZH_cn.UTF-8", "" for "C" and "POSIX", which name no language.
	static std::string LanguageOf(const std::string &locale);
};

} // namespace engine
