/*
 * Gives the object a short squeeze: it shrinks to nine tenths of its starting scale, and the
 * completion of that tween starts the growth back; a separate call moves it to its starting
 * position.
 */
#include "game/control/Shake.h"

#include "engine/core/World.h"

namespace {

constexpr float SqueezeFactor = .9f;
constexpr float SqueezeLeg = .05f;
constexpr float SettleTime = .1f;

} // namespace

void Shake::Describe(engine::ClassBuilder<Shake> &b)
{
	b.Field("ShakePos", &Shake::ShakePos)
		.Field("FirstScale", &Shake::FirstScale)
		.Field("mypos", &Shake::mypos)
		.Field("initialPos", &Shake::initialPos)
		.Method("ShakeFunc", &Shake::ShakeFunc)
		.Method("HorizontalShake", &Shake::HorizontalShake)
		.Method("VerticalShake", &Shake::VerticalShake)
		.Method("DefaultShake", &Shake::DefaultShake);
}

void Shake::ShakeFunc()
{
	// Without the cancel a running grow-back would fight the new shrink.
	GetWorld().GetTweens().Kill(Owner());
	HorizontalShake();
}

void Shake::HorizontalShake()
{
	// A handle, not this: the component may be removed while it shrinks.
	engine::Ref<Shake> self(this);
	// Both legs are measured from FirstScale, not the current scale, so repeated squeezes do not
	// add up: 1 goes to 0.9 and back to 1 in 0.05 s each.
	GetWorld().GetTweens().Scale(Owner(), FirstScale * SqueezeFactor, SqueezeLeg).OnComplete([self] {
		(*self).VerticalShake();
	});
}

void Shake::VerticalShake()
{
	GetWorld().GetTweens().Scale(Owner(), FirstScale, SqueezeLeg);
}

void Shake::DefaultShake()
{
	GetWorld().GetTweens().Move(Owner(), initialPos, SettleTime);
}

void Shake::Start()
{
	initialPos = Owner().Position();
	FirstScale = Owner().LocalScale();
	mypos = &Owner();
	ShakePos = {.02f, .02f};
}
