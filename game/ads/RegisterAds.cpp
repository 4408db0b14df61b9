/*
 * Registers each component class by type, so its name and described members can be looked up from
 * content. ServiceButton itself is left out, being only the base of three classes here; a new
 * component needs its own line.
 */
#include "game/ads/RegisterAds.h"

#include "game/ads/EmailManager.h"
#include "game/ads/JumpSceneOpenAD.h"
#include "game/ads/MoreGameManager.h"
#include "game/ads/MyADManager.h"
#include "game/ads/PolicyManager.h"
#include "game/ads/RateUs.h"
#include "game/ads/ReturnHome.h"
#include "game/ads/ZhuxiaoManager.h"
#include "game/campaign/GameFinishAnim.h"
#include "game/shop/GiftBox.h"
#include "game/shop/Shop.h"

void RegisterShopAndAdsClasses()
{
	engine::Register<Shop>();
	engine::Register<GiftBox>();
	engine::Register<GameFinishAnim>();
	engine::Register<MyADManager>();
	engine::Register<JumpSceneOpenAD>();
	engine::Register<EmailManager>();
	engine::Register<MoreGameManager>();
	engine::Register<PolicyManager>();
	engine::Register<ZhuxiaoManager>();
	engine::Register<ReturnHome>();
	engine::Register<RateUs>();
}
