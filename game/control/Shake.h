#pragma once
// The squeeze an area gives when a soldier hits or reinforces it: the area
// shrinks to 90 % of its rest scale and springs back, 0.05 s each way. A hit
// during a squeeze cancels it and starts again from the current scale, so a
// burst of hits keeps the area slightly shrunk and it always ends at rest.
// One on every area; the battle code calls ShakeFunc.

#include "engine/core/Describe.h"

class Shake : public engine::Component {
public:
	static constexpr const char *ClassName = "Shake";
	static void Describe(engine::ClassBuilder<Shake> &b);

	/// Set to (0.02, 0.02) at start; nothing reads it.
	engine::Vec2 ShakePos;
	/// The local scale at start: the rest scale every squeeze returns to.
	engine::Vec3 FirstScale{1.f, 1.f, 1.f};
	/// This object, set at start; nothing reads it.
	engine::Ref<engine::GameObject> mypos;
	/// The world position at start.
	engine::Vec3 initialPos;

	/// Cancels the object's tweens, then squeezes.
	void ShakeFunc();
	/// Shrinks to 90 % of the rest scale in 0.05 s, then VerticalShake.
	void HorizontalShake();
	/// Grows back to the rest scale in 0.05 s.
	void VerticalShake();
	/// Moves back to the start position in 0.1 s; only the scene binds it.
	void DefaultShake();

protected:
	void Start() override;
};
