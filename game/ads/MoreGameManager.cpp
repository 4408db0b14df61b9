/*
 * Supplies the names of one service to ServiceButton and passes its answer and press on to that
 * base.
 */
#include "game/ads/MoreGameManager.h"

void MoreGameManager::Describe(engine::ClassBuilder<MoreGameManager> &b)
{
	DescribeService(b);
	b.Receiver("setMoreGame", &MoreGameManager::setMoreGame).Method("MoreGame", &MoreGameManager::MoreGame);
}

// The middle name must equal the receiver registered in Describe.
MoreGameManager::MoreGameManager() : ServiceButton({"SetMoreGame", "setMoreGame", "MoreGame"})
{
}

void MoreGameManager::setMoreGame(std::string value)
{
	Answer(value);
}

void MoreGameManager::MoreGame()
{
	Open();
}
