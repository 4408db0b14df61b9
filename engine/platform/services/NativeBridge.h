#pragma once
// Calls from the game into the Android activity (rate the app, share a
// score, open the store page), as a world service
// (world.SetService<NativeBridge>). The JNI backend looks the method up on
// the activity; the desktop and tests use RecordingBridge. A call that cannot
// be made answers false instead of throwing, because a missing activity
// method is a platform difference, not a fault in the frame that asked.

#include <string>

namespace engine {

class NativeBridge {
public:
	virtual ~NativeBridge() = default;

	/// Calls a method of the activity that takes no arguments. False when
	/// there is no activity or it has no such method; never throws.
	virtual bool CallActivity(const std::string &method) = 0;
	/// The same for a method taking three strings (unused ones empty).
	virtual bool CallActivity(const std::string &method, const std::string &a, const std::string &b,
		const std::string &c) = 0;
};

} // namespace engine
