/*
 * Gives ServiceButton the policy service's names and forwards the native answer and the press to
 * it.
 */
#include "game/ads/PolicyManager.h"

void PolicyManager::Describe(engine::ClassBuilder<PolicyManager> &b)
{
	DescribeService(b);
	b.Receiver("setPolicy", &PolicyManager::setPolicy).Method("Policy", &PolicyManager::Policy);
}

// Order: ask, answer, open.
PolicyManager::PolicyManager() : ServiceButton({"SetPolicy", "setPolicy", "Policy"})
{
}

void PolicyManager::setPolicy(std::string value)
{
	Answer(value);
}

void PolicyManager::Policy()
{
	Open();
}
