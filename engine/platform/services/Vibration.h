#pragma once
// The phone's vibration motor, as a world service (register it with
// world.SetService<Vibration>(&motor)). Game code asks for one short pulse on
// a hit or a lost life; the player's settings hold one switch that silences
// every pulse. The switch lives here rather than in each caller so that no
// call site can forget it: a backend implements only Emit, which runs only
// while the switch is on.

namespace engine {

class Vibration {
public:
	virtual ~Vibration() = default;

	/// One short pulse (about 50 ms on Android); nothing while switched off.
	void Pulse();
	/// The player's switch; on until the settings turn it off.
	void SetEnabled(bool value) { enabled = value; }
	bool Enabled() const { return enabled; }

protected:
	/// Drives the motor once.
	virtual void Emit() = 0;
	/// A pulse the switch swallowed; backends ignore it.
	virtual void Swallowed() {}

private:
	bool enabled = true;
};

} // namespace engine
