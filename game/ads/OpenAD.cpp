#include "game/ads/OpenAD.h"

#include "engine/platform/services/NativeBridge.h"

OpenAD &OpenAD::Instance()
{
	static OpenAD instance;
	return instance;
}

bool OpenAD::ADVideo(engine::World &world, const std::string &actionName, const std::function<void()> &)
{
	return CallActivity(world, actionName);
}

void OpenAD::YSAD(engine::World &world, const std::string &actionName, bool)
{
	CallActivity(world, actionName);
}

bool OpenAD::CallActivity(engine::World &world, const std::string &method)
{
	// A false answer (no activity, no such method) is the platform's, not
	// a fault of the game: the request simply shows nothing.
	engine::NativeBridge *bridge = world.TryService<engine::NativeBridge>();
	return bridge && bridge->CallActivity(method);
}

void OpenAD::CallActivity(engine::World &world, const std::string &method, const std::string &a,
	const std::string &b, const std::string &c)
{
	if(engine::NativeBridge *bridge = world.TryService<engine::NativeBridge>())
		bridge->CallActivity(method, a, b, c);
}
