#pragma once
// What the match shows and sounds beyond its rules, one per scene. It
// changes no rule, count or timing: it listens and draws.
//
// The battle tells it two things (AreaTaken, AreaAttacked; without an
// instance both do nothing). An area that changes hands gives a burst in
// the new side's colour and, when the player is in it, a sound: taken, or
// lost with a short vibration. An own area under attack gives a red halo
// and an alarm, each rate-limited (a halo per area every HaloGap seconds,
// one alarm every AlarmGap seconds), so a long siege is not noise.
//
// It watches the match monitor after every frame's steps: a rival that
// owns no area any more while another still fights gets a banner and a
// drum; the loss plays its jingle when it is declared; the win panel,
// when it opens, plays the win jingle, drops its title in, pops the stars
// the match earned (StarsFor) and counts its coins up as coins fly into
// them (CoinFlight).
//
// Bursts and halos are a small pool of world sprites made at start and
// stepped here on scaled time, so an effect costs no allocation and a
// paused game holds them still. Sounds go through SoundManager (the
// effects switch mutes them), the pulse through the Vibration service (its
// switch stops it).

#include "engine/core/Describe.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Text.h"
#include "engine/render/UIRect.h"

#include <string>
#include <vector>

class SpawnSoldier;

class MatchFeel : public engine::Component {
public:
	static constexpr const char *ClassName = "MatchFeel";
	static void Describe(engine::ClassBuilder<MatchFeel> &b);

	static inline engine::Ref<MatchFeel> Instante;

	/// The banner's words when a rival is out; one place, for the text table.
	static constexpr const char *RivalOutText = "RIVAL DEFEATED!";

	/// Scene data: the banner (hidden until a rival is out) and its label,
	/// which takes the rival's bar colour.
	engine::Ref<engine::GameObject> Banner;
	engine::Ref<engine::Text> BannerText;
	/// Scene data: the win panel's title, its three stars in order and its
	/// coin label.
	engine::Ref<engine::GameObject> WinTitle;
	std::vector<engine::Ref<engine::Image>> WinStars;
	engine::Ref<engine::Text> WinCoins;
	/// Scene data: the win panel's coin stack, where its flying coins start.
	engine::Ref<engine::UIRect> WinCoinStack;
	/// The tint of a star the match did not earn.
	engine::Color StarOffColor{.29f, .31f, .36f, 1.f};
	/// Art of the capture burst and the attack halo (white, tinted here).
	std::string BurstSprite = "burst";
	std::string HaloSprite = "halo";
	/// World units across, before the effect's own growth.
	float EffectSize = 2.6f;
	/// Over the area's art (10) and its red ring (12), under its label (19).
	int EffectSortingOrder = 14;

	/// Own areas lost to another side in this match, and whether a loss was
	/// declared (and rescued) before the win.
	int AreasLost = 0;
	bool LossDeclared = false;

	/// Seconds between two halos on one area, and between two alarms.
	static constexpr float HaloGap = 1.5f;
	static constexpr float AlarmGap = 4.f;
	/// How long the banner stays.
	static constexpr float BannerSeconds = 1.6f;
	/// Pool size: more effects at once reuse the oldest.
	static constexpr int PoolSize = 8;

	/// Stars of a won match: 3 with no own area lost, 2 with one or two lost,
	/// 1 with more, or after a rescue from a declared loss.
	static int StarsFor(int areasLost, bool lossDeclared);

	/// The area has just changed hands; from is its old side, -1 when it was
	/// neutral.
	static void AreaTaken(SpawnSoldier &area, int from);
	/// A hostile soldier has just reached the player's area, which is still
	/// the player's.
	static void AreaAttacked(SpawnSoldier &area);

	/// The stars the win panel showed (0 before it opened).
	int StarsShown() const { return starsShown; }
	/// Effects on screen now, for tests and the dump.
	int EffectsShown() const;

protected:
	void Awake() override;
	void Start() override;
	void LateUpdate() override;

private:
	struct Effect {
		engine::Ref<engine::GameObject> object;
		engine::Ref<engine::SpriteRenderer> art;
		engine::Color colour;
		float age = 0.f;
		float life = 0.f;
		float fromScale = 1.f;
		float toScale = 1.f;
		bool shown = false;
	};
	struct Alarm {
		engine::Ref<SpawnSoldier> area;
		float nextHalo = 0.f;
	};

	void Taken(SpawnSoldier &area, int from);
	void Attacked(SpawnSoldier &area);
	void Show(const engine::GameObject &area, const std::string &sprite, engine::Color colour, float life,
		float fromScale, float toScale);
	void StepEffects(float dt);
	void WatchMatch();
	void RivalOut(int side);
	void StepBanner(float dt);
	// The win panel (MatchFeelPanel.cpp).
	void WinPanelOpened();

	std::vector<Effect> pool;
	std::vector<Alarm> alarms;
	std::vector<int> areasOf;
	float clock = 0.f;
	float nextAlarm = 0.f;
	float bannerLeft = 0.f;
	bool wasFailed = false;
	bool panelWasShown = false;
	int starsShown = 0;
};
