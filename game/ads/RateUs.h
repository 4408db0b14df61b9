#pragma once
// The rate-us control. Its press changes nothing: the game keeps no rating
// of its own, and the scene may show the control or not.

#include "engine/core/Describe.h"

class RateUs : public engine::Component {
public:
	static constexpr const char *ClassName = "RateUs";
	static void Describe(engine::ClassBuilder<RateUs> &b);

	void Rate();
};
