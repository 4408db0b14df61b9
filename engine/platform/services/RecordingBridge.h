#pragma once
// The native bridge of tests and the desktop: it records every call the game
// makes and answers as an activity with the methods it has been told about
// would. Calls to unknown methods are recorded too, so a test can see that
// the game asked for something the activity lacks, and logged at debug level
// for the desktop build.

#include "engine/platform/services/NativeBridge.h"

#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace engine {

/// One call, in the order made.
struct BridgeCall {
	std::string method;
	/// The three-string form was used; its strings are in a, b and c.
	bool withArguments = false;
	std::string a;
	std::string b;
	std::string c;
	/// What the bridge answered.
	bool answered = false;

	bool operator==(const BridgeCall &) const = default;
};

std::ostream &operator<<(std::ostream &out, const BridgeCall &call);

class RecordingBridge : public NativeBridge {
public:
	/// The activity has these methods.
	explicit RecordingBridge(std::set<std::string> known = {});

	bool CallActivity(const std::string &method) override;
	bool CallActivity(const std::string &method, const std::string &a, const std::string &b,
		const std::string &c) override;

	void AddMethod(const std::string &method) { methods.insert(method); }
	/// Without an activity (the app is in the background, or on the desktop)
	/// every call answers false.
	void SetActivityPresent(bool present) { activityPresent = present; }

	const std::vector<BridgeCall> &Calls() const { return calls; }
	void ClearCalls() { calls.clear(); }

private:
	bool Answer(const std::string &method) const;

	std::set<std::string> methods;
	bool activityPresent = true;
	std::vector<BridgeCall> calls;
};

} // namespace engine
