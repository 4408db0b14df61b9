/*
 * Applies its settings once, on waking, to whichever of the physics and input services the world
 * has.
 */
#include "game/framework/SceneSetup.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "game/battle/BattleLayers.h"

void SceneSetup::Describe(engine::ClassBuilder<SceneSetup> &b)
{
	b.Field("multiTouch", &SceneSetup::multiTouch).Field("pointerLayers", &SceneSetup::pointerLayers);
}

void SceneSetup::Awake()
{
	if(engine::Physics *physics = GetWorld().TryService<engine::Physics>())
		SetBattleLayers(*physics);
	if(engine::Input *input = GetWorld().TryService<engine::Input>())
	{
		input->SetMultiTouch(multiTouch);
		// One bit per layer: {6, 8, 9} gives 64 + 256 + 512 = 832. Numbers outside 0 to 31 are
		// dropped, since shifting by them is undefined.
		std::uint32_t mask = 0;
		for(int layer : pointerLayers)
			if(layer >= 0 && layer < 32)
				mask |= 1u << layer;
		input->SetPointerLayers(mask);
	}
}
