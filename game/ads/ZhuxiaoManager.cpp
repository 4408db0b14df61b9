/*
 * Names the account service's three activity strings for ServiceButton, which does the work behind
 * both methods.
 */
#include "game/ads/ZhuxiaoManager.h"

void ZhuxiaoManager::Describe(engine::ClassBuilder<ZhuxiaoManager> &b)
{
	DescribeService(b);
	b.Receiver("setZhuxiao", &ZhuxiaoManager::setZhuxiao).Method("Zhuxiao", &ZhuxiaoManager::Zhuxiao);
}

// The second string must stay equal to the registered receiver.
ZhuxiaoManager::ZhuxiaoManager() : ServiceButton({"SetZhuxiao", "setZhuxiao", "Zhuxiao"})
{
}

void ZhuxiaoManager::setZhuxiao(std::string value)
{
	Answer(value);
}

void ZhuxiaoManager::Zhuxiao()
{
	Open();
}
