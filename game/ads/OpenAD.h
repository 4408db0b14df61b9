#pragma once
// The advertising bridge: asks the publisher's native layer to show an
// advertisement by calling the method of the running activity that is
// named after the action. It returns at once and never calls back; when a
// rewarded video has been watched, the native layer calls the receiver of
// the same name on MyADManager's object. The publisher's service calls of
// the small panels go the same way.
//
// Not a component: one shared instance, made on first use, that reaches
// the activity through the world's NativeBridge. A world without one, no
// activity or no such method make a request do nothing.

#include "engine/core/World.h"

#include <functional>
#include <string>

class OpenAD {
public:
	static OpenAD &Instance();

	/// Requests the rewarded video of an action. The completion callback is
	/// accepted and never invoked: the reward comes only through the
	/// native layer's call-back. True when the native layer took the call
	/// (there is an activity with that method).
	bool ADVideo(engine::World &world, const std::string &actionName, const std::function<void()> &action);
	/// A screen hook; openBanner is not passed on.
	void YSAD(engine::World &world, const std::string &actionName, bool openBanner);
	/// A publisher service: a method with no arguments, or with three
	/// strings (where to answer, and a value).
	bool CallActivity(engine::World &world, const std::string &method);
	void CallActivity(engine::World &world, const std::string &method, const std::string &a, const std::string &b,
		const std::string &c);

private:
	OpenAD() = default;
};
