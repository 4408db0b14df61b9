#include "game/framework/SceneSetup.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "game/battle/BattleLayers.h"

void SceneSetup::Describe(engine::ClassBuilder<SceneSetup> &b)
{
	b.Field("multiTouch", &SceneSetup::multiTouch);
}

void SceneSetup::Awake()
{
	if(engine::Physics *physics = GetWorld().TryService<engine::Physics>())
		SetBattleLayers(*physics);
	if(engine::Input *input = GetWorld().TryService<engine::Input>())
		input->SetMultiTouch(multiTouch);
}
