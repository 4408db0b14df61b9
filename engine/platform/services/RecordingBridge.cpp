/*
 * Both call forms get their result from Answer and then append it to the record, refused calls
 * included.
 */
#include "engine/platform/services/RecordingBridge.h"

#include "engine/core/Log.h"

#include <utility>

namespace engine {

std::ostream &operator<<(std::ostream &out, const BridgeCall &call)
{
	out << call.method;
	// The flag decides the form, not the strings: three empty ones still print as ("", "", "").
	if(call.withArguments)
		out << "(\"" << call.a << "\", \"" << call.b << "\", \"" << call.c << "\")";
	else
		out << "()";
	return out << (call.answered ? " -> true" : " -> false");
}

RecordingBridge::RecordingBridge(std::set<std::string> known) : methods(std::move(known))
{
}

bool RecordingBridge::CallActivity(const std::string &method)
{
	bool answered = Answer(method);
	calls.push_back({method, false, {}, {}, {}, answered});
	return answered;
}

bool RecordingBridge::CallActivity(const std::string &method, const std::string &a, const std::string &b,
	const std::string &c)
{
	bool answered = Answer(method);
	calls.push_back({method, true, a, b, c, answered});
	return answered;
}

bool RecordingBridge::Answer(const std::string &method) const
{
	// Taking the activity away leaves the method set alone, so the same methods answer again once
	// it is back.
	bool answered = activityPresent && methods.count(method) != 0;
	if(!answered)
		Log().debug("native bridge: no activity method \"{}\"{}", method, activityPresent ? "" : " (no activity)");
	return answered;
}

} // namespace engine
