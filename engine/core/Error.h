#pragma once
// The failure rule: a missing object, an absent component or an index out of
// range ends the current operation. Checked accessors throw GameError; the
// world catches it at the callback boundary (frame step, routine step, tween
// action, delayed call, native message), logs it with the component and object
// named, and the frame goes on.

#include <stdexcept>
#include <string>

namespace engine {

class GameError : public std::runtime_error {
public:
	using std::runtime_error::runtime_error;
};

/// Throws GameError with the message when the condition is false.
inline void Require(bool condition, const std::string &message)
{
	if(!condition)
		throw GameError(message);
}

/// The same for a fixed text, which costs nothing while the check passes.
inline void Require(bool condition, const char *message)
{
	if(!condition)
		throw GameError(message);
}

} // namespace engine
