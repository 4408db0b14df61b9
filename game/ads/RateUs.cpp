/*
 * Registers Rate as a bindable method; its body is empty.
 */
#include "game/ads/RateUs.h"

void RateUs::Describe(engine::ClassBuilder<RateUs> &b)
{
	b.Method("Rate", &RateUs::Rate);
}

void RateUs::Rate()
{
}
