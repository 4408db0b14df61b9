/*
 * Enters the engine's classes and the game's own in the engine's register, so that content can
 * name them. Classes of the data and framework folders are listed here one by one; audio, battle,
 * flow, and shop and ads each bring a function that registers theirs.
 */
#include "game/framework/RegisterGame.h"

#include "engine/core/Describe.h"
#include "engine/physics/CircleShape.h"
#include "engine/platform/services/AudioSource.h"
#include "engine/render/RenderClasses.h"
#include "game/ads/RegisterAds.h"
#include "game/audio/RegisterAudio.h"
#include "game/battle/RegisterBattle.h"
#include "game/data/GameData.h"
#include "game/data/LineCasing.h"
#include "game/data/Palette.h"
#include "game/data/SideKeep.h"
#include "game/data/SoldierCount.h"
#include "game/flow/RegisterFlow.h"
#include "game/framework/LanguageText.h"
#include "game/framework/Localization.h"
#include "game/framework/SceneSetup.h"

void RegisterGameClasses()
{
	engine::RegisterRenderClasses();
	engine::Register<engine::CircleShape>();
	engine::Register<engine::AudioSource>();
	engine::Register<GameData>();
	engine::Register<SoldierCountData>();
	engine::Register<ColorManager>();
	engine::Register<MapColor>();
	engine::Register<GrayColor>();
	engine::Register<SideKeep>();
	engine::Register<LineCasing>();
	engine::Register<SceneSetup>();
	engine::Register<Localization>();
	engine::Register<LanguageText>();
	// A new class of these areas belongs in its area's own function, not in this list.
	RegisterAudioClasses();
	RegisterBattleClasses();
	RegisterFlowClasses();
	RegisterShopAndAdsClasses();
}
