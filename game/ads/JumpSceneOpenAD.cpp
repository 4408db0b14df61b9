/*
 * Walks a fixed table of screen flags when a panel is shown and sends the activity method of each
 * flag that is set, through OpenAD. While isOpen holds, a set flag is skipped instead, and the
 * skip itself decides whether isOpen stays for the flags after it. The count of game-UI skips
 * lives in the component, so it carries over from one showing to the next.
 */
#include "game/ads/JumpSceneOpenAD.h"

#include "game/ads/OpenAD.h"

#include "engine/core/World.h"

namespace {

struct Hook {
	// A pointer to member, so one table serves every component.
	bool JumpSceneOpenAD::*flag;
	/// The activity method the native layer answers to.
	const char *name;
	bool openBanner;
};

// In the order the hooks are examined.
const Hook hooks[] = {
	{&JumpSceneOpenAD::scene, "OpenPlayScene", false},
	{&JumpSceneOpenAD::paus, "OpenPaus", true},
	{&JumpSceneOpenAD::homePage, "HomePage", false},
	{&JumpSceneOpenAD::gameUI, "OpenGameUI", false},
	{&JumpSceneOpenAD::playerDeath, "PlayerDeath", false},
	{&JumpSceneOpenAD::set, "OpenSet", false},
	{&JumpSceneOpenAD::quit, "OpenQuit", false},
	{&JumpSceneOpenAD::chapter, "OpenChapter", false},
	{&JumpSceneOpenAD::win, "OpenWin", true},
	{&JumpSceneOpenAD::lose, "OpenLose", true},
	{&JumpSceneOpenAD::difficultySelect, "OpenDifficultySelect", false},
	{&JumpSceneOpenAD::shop, "OpenShop", false},
};

} // namespace

void JumpSceneOpenAD::Describe(engine::ClassBuilder<JumpSceneOpenAD> &b)
{
	b.Field("isOpen", &JumpSceneOpenAD::isOpen)
		.Field("scene", &JumpSceneOpenAD::scene)
		.Field("paus", &JumpSceneOpenAD::paus)
		.Field("homePage", &JumpSceneOpenAD::homePage)
		.Field("gameUI", &JumpSceneOpenAD::gameUI)
		.Field("playerDeath", &JumpSceneOpenAD::playerDeath)
		.Field("set", &JumpSceneOpenAD::set)
		.Field("quit", &JumpSceneOpenAD::quit)
		.Field("chapter", &JumpSceneOpenAD::chapter)
		.Field("win", &JumpSceneOpenAD::win)
		.Field("lose", &JumpSceneOpenAD::lose)
		.Field("difficultySelect", &JumpSceneOpenAD::difficultySelect)
		.Field("shop", &JumpSceneOpenAD::shop)
		.Field("index", &JumpSceneOpenAD::index)
		.Field("indexMax", &JumpSceneOpenAD::indexMax);
}

void JumpSceneOpenAD::OnEnable()
{
	// With only gameUI set, isOpen true, index 0 and indexMax 2, three showings are skipped; the
	// third raises index to 3 and clears isOpen, so the fourth sends. If win is set too, the first
	// showing skips gameUI, then win, which clears isOpen at once.
	for(const Hook &hook : hooks)
	{
		if(!(this->*hook.flag))
			continue;
		// Read anew for every hook, so a skip ends as soon as isOpen clears.
		if(!isOpen)
			OpenAD::Instance().YSAD(GetWorld(), hook.name, hook.openBanner);
		else if(hook.flag != &JumpSceneOpenAD::gameUI)
			isOpen = false;
		else if(++index > indexMax)
			isOpen = false;
	}
}
