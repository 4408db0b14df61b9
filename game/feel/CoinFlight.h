#pragma once
// Coins that fly to where a payment lands, one per scene. When the menu's
// coin count rises (the offline earnings collected, any pay the menu
// shows), a handful of coins rise from the middle of the screen and fly to
// the counter's icon, which pops as each one lands; the win panel sends
// its own from the coin stack to the amount it offers (MatchFeel).
//
// It only draws: the coins are paid and stored by the flow before anything
// here moves, and the counter's text is the flow's. The coins are a small
// pool of UI images under Layer (a full-screen container drawn over the
// panels), made at start and stepped here on scaled time, so a flight
// allocates nothing.

#include "engine/core/Describe.h"
#include "engine/render/Image.h"
#include "engine/render/UIRect.h"

#include <string>
#include <vector>

class CoinFlight : public engine::Component {
public:
	static constexpr const char *ClassName = "CoinFlight";
	static void Describe(engine::ClassBuilder<CoinFlight> &b);

	static inline engine::Ref<CoinFlight> Instante;

	/// Scene data: the full-screen container the coins fly in, and the
	/// menu counter's icon they fly to.
	engine::Ref<engine::UIRect> Layer;
	engine::Ref<engine::UIRect> CounterIcon;
	std::string CoinSprite = "coin";
	/// Canvas units across.
	float CoinSize = 84.f;

	static constexpr int PoolSize = 12;
	/// Seconds one coin flies, and between two coins' starts.
	static constexpr float FlightSeconds = .5f;
	static constexpr float CoinGap = .06f;

	/// Sends count coins (at most PoolSize) from one rect's centre to
	/// another's, the first after delay seconds; the target pops as each
	/// lands. Coins still flying keep their course.
	void Fly(const engine::UIRect &from, const engine::UIRect &to, int count, float delay = 0.f);
	/// How many coins a rise of that many shows: one per 25, 3 to 10.
	static int CoinsFor(int gain);
	/// Coins in the air now.
	int Flying() const;

protected:
	void Awake() override;
	void Start() override;
	void LateUpdate() override;

private:
	struct Coin {
		engine::Ref<engine::GameObject> object;
		engine::Ref<engine::UIRect> rect;
		engine::Ref<engine::GameObject> target;
		engine::Vec2 from;
		engine::Vec2 to;
		/// Canvas units the coin bulges sideways at the middle of its flight.
		float side = 0.f;
		float age = 0.f;
		bool flying = false;
	};
	struct Pop {
		engine::Ref<engine::GameObject> target;
		engine::Vec3 rest;
		float age = 0.f;
	};

	/// The centre of a rect in the layer's own anchored units.
	engine::Vec2 InLayer(const engine::UIRect &rect) const;
	void Landed(engine::GameObject &target);
	void WatchCounter();

	std::vector<Coin> pool;
	std::vector<Pop> pops;
	int lastCoins = -1;
};
