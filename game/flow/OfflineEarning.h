#pragma once
// The offline earnings panel. When the application was left, the match flow
// stored the moment under "OfflineTime"; at the next scene start this panel
// measures the time away, turns it into coins at the offline upgrade's
// hourly rate (at most 12 hours' worth, at least 1 coin) and shows time and
// amount. An arrow swings between 0 and -80 degrees; its angle picks the
// multiplier (2, 3 or 4) the panel's rewarded advertisement pays. The
// decline control appears after 3 s and collects the base amount.
//
// The panel is active at scene start so that its start runs, and hides
// itself when no absence was pending. One per scene.
//
// An absence that ends without a reload (the application loses focus and
// regains it) shows nothing: the return banks the time away in the profile
// and clears the leaving time, and the next scene start pays the bank with
// any pending absence. So the play after a return is never paid, and a
// return never covers a match with a panel.

#include "engine/core/Describe.h"
#include "engine/render/Text.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class UIManager;

namespace engine {
class Clock;
class KeyValueStore;
} // namespace engine

class OfflineEarning : public engine::Component {
public:
	static constexpr const char *ClassName = "OfflineEarning";
	static void Describe(engine::ClassBuilder<OfflineEarning> &b);

	static inline engine::Ref<OfflineEarning> Instante;
	/// The instance; GameError when the scene has none.
	static OfflineEarning &Get();

	engine::Ref<engine::GameObject> Arrow;
	/// The arrow's swing angle, 0 to -80 degrees.
	float rotate = 0.f;
	engine::Ref<engine::GameObject> LightImg;
	/// The decline control, hidden until 3 s after the start.
	engine::Ref<engine::GameObject> NoThankBtn;
	/// The base amount; kept while no absence is pending.
	int OfflineEarningCoinAmount = 500;
	engine::Ref<engine::Text> AdsCoinAmount_TMP;
	engine::Ref<engine::Text> Time_TMP;
	engine::Ref<engine::Text> OfflineEarningCoinAmount_TMP;
	/// The base amount times the multiplier the arrow shows.
	int AdsCoinAmount = 0;
	/// The dial's multiplier labels in the arrow's order, 0 to -80 degrees:
	/// the one the arrow points at is drawn in SelectedSegmentColor, the
	/// others in SegmentColor.
	std::vector<engine::Ref<engine::Text>> Segments;
	engine::Color SegmentColor{1.f, 1.f, 1.f, 1.f};
	engine::Color SelectedSegmentColor{1.f, .79f, .24f, 1.f};

	/// Absences longer than this pay as much as this.
	static constexpr std::int64_t MostSecondsPaid = 12 * 3600;

	/// Base coins for an absence at a rate in coins per hour.
	static int BaseAmount(int coinsPerHour, std::int64_t secondsAway);
	/// The multiplier at an arrow angle, or 0 where the angle picks none.
	static int Multiplier(float degrees);
	/// The dial label at an arrow angle (0 to 4), or -1 where it points at
	/// none; the same edges as Multiplier.
	static int Segment(float degrees);
	/// The base times the multiplier, at most the largest int.
	static int MultipliedAmount(int base, int multiplier);
	/// The time-away label: "2H:5M:9S", "12H:0M:0S" beyond 12 hours, and
	/// "0H:0M:0S" for a clock set back.
	static std::string TimeLabel(std::int64_t secondsAway);

	/// Focus came back without a reload: the time since the stored leaving
	/// time is added to the bank and the leaving time cleared, both in one
	/// write. Nothing is shown.
	static void BankTimeAway(engine::KeyValueStore &store, const engine::Clock &clock);
	/// Focus came back from an advertisement: the trip was no absence, so
	/// the leaving time is cleared and nothing is banked.
	static void DropLeavingTime(engine::KeyValueStore &store);

	void NoThanksBtnActive();
	/// The advertisement's reward: the multiplied amount.
	void PassiveOfflinePanel();
	/// The panel is up and has paid nothing yet.
	bool RewardWaiting() const { return !collected && Owner().ActiveInHierarchy(); }
	/// The decline control: collects the base amount and closes the panel.
	void OfflineNoThanksBtn();

protected:
	void Awake() override;
	void Start() override;
	void Update() override;

private:
	/// Measures the banked and pending time away; false when there is none.
	bool MeasureAbsence();
	/// Seconds since the stored leaving time; none when nothing is pending
	/// or the text cannot be read (logged, and cleared).
	static std::optional<std::int64_t> SecondsSinceLeaving(engine::KeyValueStore &store, const engine::Clock &clock);
	void Close();
	void RefreshMenu(UIManager &ui);

	bool collected = false;
};
