/*
 * Makes three scene classes known to the engine's registry and does nothing else.
 */
#include "game/flow/RegisterFlow.h"

#include "game/campaign/GameManager.h"
#include "game/flow/OfflineEarning.h"
#include "game/flow/UIManager.h"

void RegisterFlowClasses()
{
	engine::Register<GameManager>();
	engine::Register<UIManager>();
	engine::Register<OfflineEarning>();
}
