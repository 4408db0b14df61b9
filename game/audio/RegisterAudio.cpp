/*
 * Hands the two sound managers and the feedback effects to the engine's registry, one call per
 * class; a new class needs its own line.
 */
#include "game/audio/RegisterAudio.h"

#include "game/audio/MySoundManager.h"
#include "game/audio/SoundManager.h"
#include "game/control/Shake.h"
#include "game/control/UIAnimation.h"
#include "game/feel/CoinFlight.h"
#include "game/feel/MatchFeel.h"

void RegisterAudioClasses()
{
	engine::Register<SoundManager>();
	engine::Register<MySoundManager>();
	engine::Register<Shake>();
	engine::Register<UIAnimation>();
	engine::Register<MatchFeel>();
	engine::Register<CoinFlight>();
}
