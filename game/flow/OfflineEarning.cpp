#include "game/flow/OfflineEarning.h"

#include "game/data/GameData.h"
#include "game/data/Profile.h"
#include "game/flow/Checked.h"
#include "game/flow/UIManager.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/services/Clock.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace {

// The stored time of an absence that has been paid, or never was.
const std::string NonePending = " ";

constexpr float ArrowSwing = -80.f;
constexpr float ArrowSwingSeconds = .6f;
// Degrees per second.
constexpr float LightTurnSpeed = 20.f;
constexpr float DeclineDelay = 3.f;
constexpr float DeclineGrowSeconds = .5f;
constexpr std::int64_t SecondsPerHour = 3600;
// Below two coins' worth of coin-seconds an absence still pays one coin.
constexpr std::int64_t LeastPaidProduct = 2 * SecondsPerHour - 1;

std::string TimeText(std::int64_t hours, std::int64_t minutes, std::int64_t seconds)
{
	return std::to_string(hours) + "H:" + std::to_string(minutes) + "M:" + std::to_string(seconds) + "S";
}

} // namespace

void OfflineEarning::Describe(engine::ClassBuilder<OfflineEarning> &b)
{
	b.Field("Arrow", &OfflineEarning::Arrow)
		.Field("rotate", &OfflineEarning::rotate)
		.Field("LightImg", &OfflineEarning::LightImg)
		.Field("NoThankBtn", &OfflineEarning::NoThankBtn)
		.Field("OfflineEarningCoinAmount", &OfflineEarning::OfflineEarningCoinAmount)
		.Field("AdsCoinAmount_TMP", &OfflineEarning::AdsCoinAmount_TMP)
		.Field("Time_TMP", &OfflineEarning::Time_TMP)
		.Field("OfflineEarningCoinAmount_TMP", &OfflineEarning::OfflineEarningCoinAmount_TMP)
		.Field("AdsCoinAmount", &OfflineEarning::AdsCoinAmount)
		.Field("Segments", &OfflineEarning::Segments)
		.Field("SegmentColor", &OfflineEarning::SegmentColor)
		.Field("SelectedSegmentColor", &OfflineEarning::SelectedSegmentColor)
		.Method("NoThanksBtnActive", &OfflineEarning::NoThanksBtnActive)
		.Method("PassiveOfflinePanel", &OfflineEarning::PassiveOfflinePanel)
		.Method("OfflineNoThanksBtn", &OfflineEarning::OfflineNoThanksBtn);
}

OfflineEarning &OfflineEarning::Get()
{
	OfflineEarning *panel = Instante.Get();
	engine::Require(panel != nullptr, "the scene has no OfflineEarning panel");
	return *panel;
}

int OfflineEarning::BaseAmount(int coinsPerHour, std::int64_t secondsAway)
{
	std::int64_t paid = std::min(secondsAway, MostSecondsPaid);
	// 64-bit, so no rate the upgrade reaches can wrap the product.
	std::int64_t product = static_cast<std::int64_t>(coinsPerHour) * paid;
	if(product <= LeastPaidProduct)
		return 1;
	return static_cast<int>(std::min<std::int64_t>(product / SecondsPerHour, std::numeric_limits<int>::max()));
}

int OfflineEarning::MultipliedAmount(int base, int multiplier)
{
	// A base near the largest int (a rate of 2e9 an hour) times 4 would wrap.
	// What is paid is held at the stored bound when it is added.
	return static_cast<int>(std::clamp<std::int64_t>(static_cast<std::int64_t>(base) * multiplier,
		std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

std::string OfflineEarning::TimeLabel(std::int64_t secondsAway)
{
	if(secondsAway > MostSecondsPaid)
		return TimeText(MostSecondsPaid / SecondsPerHour, 0, 0);
	// A clock set back measures no time away; it pays the least, 1 coin.
	std::int64_t away = std::max<std::int64_t>(secondsAway, 0);
	return TimeText(away / SecondsPerHour, away % SecondsPerHour / 60, away % 60);
}

int OfflineEarning::Multiplier(float degrees)
{
	constexpr int BySegment[] = {2, 3, 4, 3, 2};
	const int segment = Segment(degrees);
	return segment < 0 ? 0 : BySegment[segment];
}

int OfflineEarning::Segment(float degrees)
{
	if(degrees <= 0.f && degrees >= -10.f)
		return 0;
	if(degrees < -10.f && degrees >= -30.f)
		return 1;
	if(degrees < -30.f && degrees >= -50.f)
		return 2;
	if(degrees < -50.f && degrees > -70.f)
		return 3;
	if(degrees <= -70.f && degrees >= -80.f)
		return 4;
	return -1;
}

void OfflineEarning::Awake()
{
	Instante = this;
}

void OfflineEarning::Start()
{
	GetWorld().Guard(this, "swinging the arrow", [&] {
		engine::GameObject &arrow = flow::Need(Arrow, "OfflineEarning's Arrow");
		engine::Ref<engine::GameObject> swinging = arrow;
		engine::Ref<OfflineEarning> self = this;
		GetWorld().GetTweens().RotateZ(arrow, ArrowSwing, ArrowSwingSeconds)
			.SetLoops(-1, engine::LoopType::Yoyo)
			.OnUpdate([self, swinging] {
				if(OfflineEarning *panel = self.Get())
					if(engine::GameObject *pointer = swinging.Get())
						panel->rotate = pointer->LocalRotation();
			});
	});
	bool pending = MeasureAbsence();
	Invoke("NoThanksBtnActive", DeclineDelay);
	if(!pending)
		Close();
}

std::optional<std::int64_t> OfflineEarning::SecondsSinceLeaving(engine::KeyValueStore &store,
	const engine::Clock &clock)
{
	const GameData &keys = GameData::Get();
	std::string stored = store.GetString(keys.OfflineTime, NonePending);
	if(stored == NonePending)
		return std::nullopt;
	std::optional<engine::LocalDateTime> left = clock.Parse(stored);
	if(!left)
	{
		// Written under another language setting, most likely: the time away
		// cannot be known, so nothing is paid and the entry is not read again.
		engine::Log().warn("profile key \"{}\" holds \"{}\", which this locale cannot read as a time; "
			"no offline earnings are paid for it", keys.OfflineTime, stored);
		store.SetString(keys.OfflineTime, NonePending);
		return std::nullopt;
	}
	return engine::SecondsBetween(*left, clock.Now());
}

void OfflineEarning::BankTimeAway(engine::KeyValueStore &store, const engine::Clock &clock)
{
	std::optional<std::int64_t> away = SecondsSinceLeaving(store, clock);
	if(!away)
		return;
	const GameData &keys = GameData::Get();
	// Both or neither: a crash between them would pay the span twice.
	engine::WriteGroup group(store);
	// A clock set back banks nothing.
	int banked = SaturatingAdd(StoredAmount(store, keys.OfflineBanked, 0), std::max<std::int64_t>(*away, 0));
	store.SetInt(keys.OfflineBanked, banked);
	store.SetString(keys.OfflineTime, NonePending);
	engine::Log().debug("back after {} s away; {} s banked for the next start", *away, banked);
}

void OfflineEarning::DropLeavingTime(engine::KeyValueStore &store)
{
	store.SetString(GameData::Get().OfflineTime, NonePending);
	engine::Log().debug("back from an advertisement: no time away is counted");
}

bool OfflineEarning::MeasureAbsence()
{
	const GameData &keys = GameData::Get();
	engine::KeyValueStore &store = Profile(*this);
	const engine::Clock &clock = GetWorld().Service<engine::Clock>();
	std::optional<std::int64_t> pending = SecondsSinceLeaving(store, clock);
	int banked = StoredAmount(store, keys.OfflineBanked, 0);
	if(!pending && banked <= 0)
		return false;

	// A clock set back with nothing banked reads 0 s away and pays the least.
	std::int64_t away = std::int64_t{banked} + (pending ? std::max<std::int64_t>(*pending, 0) : 0);
	OfflineEarningCoinAmount = BaseAmount(StoredAmount(store, keys.OfflineAmount, 50), away);
	{
		// The absence is consumed whether or not the player takes the reward.
		engine::WriteGroup group(store);
		store.SetString(keys.OfflineTime, NonePending);
		store.DeleteKey(keys.OfflineBanked);
	}

	engine::Log().debug("away for {} s", away);
	flow::Need(Time_TMP, "OfflineEarning's Time_TMP").text = TimeLabel(away);
	flow::Need(OfflineEarningCoinAmount_TMP, "OfflineEarning's OfflineEarningCoinAmount_TMP").text
		= std::to_string(OfflineEarningCoinAmount);
	return true;
}

void OfflineEarning::Update()
{
	if(engine::GameObject *light = LightImg.Get())
		light->SetLocalRotation(light->LocalRotation() + LightTurnSpeed * GetWorld().DeltaTime());
	int multiplier = Multiplier(rotate);
	if(multiplier == 0)
		return;
	// The label lit is the one the amount on the button was taken from.
	const int lit = Segment(rotate);
	for(std::size_t i = 0; i < Segments.size(); ++i)
		if(engine::Text *segment = Segments[i].Get())
			segment->color = static_cast<int>(i) == lit ? SelectedSegmentColor : SegmentColor;
	AdsCoinAmount = MultipliedAmount(OfflineEarningCoinAmount, multiplier);
	if(engine::Text *label = AdsCoinAmount_TMP.Get())
		label->text = std::to_string(AdsCoinAmount);
}

void OfflineEarning::NoThanksBtnActive()
{
	engine::GameObject &button = flow::Need(NoThankBtn, "OfflineEarning's NoThankBtn");
	button.SetActive(true);
	GetWorld().GetTweens().Scale(button, engine::Vec2{1.f, 1.f}, DeclineGrowSeconds);
}

void OfflineEarning::PassiveOfflinePanel()
{
	UIManager &ui = UIManager::Get();
	ui.TotalCoinAmount = SaturatingAdd(ui.TotalCoinAmount, AdsCoinAmount);
	Profile(*this).SetInt(GameData::Get().TotalCoin, ui.TotalCoinAmount);
	collected = true;
	Close();
	ui.TotalCoinTextAnim(1);
	RefreshMenu(ui);
}

void OfflineEarning::RefreshMenu(UIManager &ui)
{
	// The new coins may now buy an upgrade, and its face must say so. Not
	// during a match (a panel left open when play started): the menu is
	// hidden, the refresh would recompute the opponents' garrisons, and the
	// reload after the match refreshes it anyway.
	if(!ui.IsGameStart)
		ui.GetUpdateButtonsValue();
}

void OfflineEarning::OfflineNoThanksBtn()
{
	// Pays once: the panel may be closed again after its reward was paid.
	if(!collected)
	{
		UIManager &ui = UIManager::Get();
		ui.TotalCoinAmount = SaturatingAdd(ui.TotalCoinAmount, OfflineEarningCoinAmount);
		Profile(*this).SetInt(GameData::Get().TotalCoin, ui.TotalCoinAmount);
		collected = true;
		if(engine::Text *coins = ui.TotalCoinTMP.Get())
			coins->text = std::to_string(ui.TotalCoinAmount);
		RefreshMenu(ui);
	}
	Close();
}

void OfflineEarning::Close()
{
	Owner().SetActive(false);
}
