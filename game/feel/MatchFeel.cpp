/*
 * Keeps a fixed pool of sprites for bursts and halos, and turns changes in the match into effects,
 * sounds, a banner and the win panel's entrance. Input comes two ways: the static calls from the
 * battle pass to the live instance and end in Show, while WatchMatch compares UIManager's state
 * with what it saw last frame. LateUpdate ages what is already on screen before it looks for news.
 * AreasLost and LossDeclared build up on the way and decide the stars when the panel opens.
 */
#include "game/feel/MatchFeel.h"

#include "game/audio/SoundManager.h"
#include "game/battle/SpawnSoldier.h"
#include "game/data/Palette.h"
#include "game/flow/UIManager.h"

#include "engine/core/World.h"
#include "engine/platform/services/Vibration.h"

#include <algorithm>

namespace {

// A capture's burst grows out of the area and fades; a halo is quicker and
// starts at the area's size.
constexpr float BurstSeconds = .45f;
constexpr float BurstFrom = .5f;
constexpr float BurstTo = 1.5f;
constexpr float HaloSeconds = .5f;
constexpr float HaloFrom = .9f;
constexpr float HaloTo = 1.35f;
constexpr engine::Color HaloRed{.91f, .25f, .24f, 1.f};

// The banner pops in over its first fifth and fades over its last.
constexpr float BannerPop = .2f;
constexpr float BannerFade = .3f;
constexpr float BannerFromScale = .6f;

SoundManager *Sounds()
{
	return SoundManager::Instante.Get();
}

// Fast at first, slowing towards the end: t = .5 already gives .75. Callers keep t within 0 to 1,
// since past 1 the curve turns back down.
float EaseOut(float t)
{
	return 1.f - (1.f - t) * (1.f - t);
}

} // namespace

void MatchFeel::Describe(engine::ClassBuilder<MatchFeel> &b)
{
	b.Field("Banner", &MatchFeel::Banner)
		.Field("BannerText", &MatchFeel::BannerText)
		.Field("WinTitle", &MatchFeel::WinTitle)
		.Field("WinStars", &MatchFeel::WinStars)
		.Field("WinCoins", &MatchFeel::WinCoins)
		.Field("WinCoinStack", &MatchFeel::WinCoinStack)
		.Field("StarOffColor", &MatchFeel::StarOffColor)
		.Field("BurstSprite", &MatchFeel::BurstSprite)
		.Field("HaloSprite", &MatchFeel::HaloSprite)
		.Field("EffectSize", &MatchFeel::EffectSize)
		.Field("EffectSortingOrder", &MatchFeel::EffectSortingOrder)
		.Field("AreasLost", &MatchFeel::AreasLost)
		.Field("LossDeclared", &MatchFeel::LossDeclared);
}

// A declared loss outranks the count: 0 areas lost with a loss declared still gives 1 star, not 3.
int MatchFeel::StarsFor(int areasLost, bool lossDeclared)
{
	if(lossDeclared || areasLost > 2)
		return 1;
	return areasLost == 0 ? 3 : 2;
}

void MatchFeel::AreaTaken(SpawnSoldier &area, int from)
{
	if(MatchFeel *feel = Instante.Get())
		feel->Taken(area, from);
}

void MatchFeel::AreaAttacked(SpawnSoldier &area)
{
	if(MatchFeel *feel = Instante.Get())
		feel->Attacked(area);
}

int MatchFeel::EffectsShown() const
{
	return static_cast<int>(std::count_if(pool.begin(), pool.end(), [](const Effect &e) { return e.shown; }));
}

void MatchFeel::Awake()
{
	// From here the static calls reach this instance. Until Start fills the pool, Show returns
	// without drawing.
	Instante = this;
}

void MatchFeel::Start()
{
	// Hidden sprites made once: an effect later only moves, tints and shows
	// one. The scene authors them as children, so they load with it; any
	// missing are made here.
	const auto size = static_cast<std::size_t>(PoolSize);
	auto add = [this](engine::GameObject &object, engine::SpriteRenderer &art) {
		Effect effect;
		effect.object = &object;
		effect.art = &art;
		pool.push_back(effect);
	};
	pool.reserve(size);
	// Children without a SpriteRenderer are skipped, and those beyond PoolSize are left as the
	// scene has them.
	for(const auto &child : Owner().Children())
		if(auto *art = child->TryGet<engine::SpriteRenderer>(); art && pool.size() < size)
			add(*child, *art);
	while(pool.size() < size)
	{
		engine::GameObject &object = GetWorld().CreateObject("Effect" + std::to_string(pool.size()), &Owner());
		add(object, object.AddComponent<engine::SpriteRenderer>());
	}
	// Runs over authored and created objects alike, so size and sorting order come from the fields
	// here, not from what a child was authored with.
	for(Effect &effect : pool)
	{
		engine::SpriteRenderer &art = *effect.art;
		art.size = {EffectSize, EffectSize};
		art.sortingOrder = EffectSortingOrder;
		(*effect.object).SetActive(false);
	}
	if(engine::GameObject *banner = Banner.Get())
		banner->SetActive(false);
}

void MatchFeel::Taken(SpawnSoldier &area, int from)
{
	const MapColor *map = area.Map.Get();
	Show(area.Owner(), BurstSprite, map ? map->IconColor : engine::Color{}, BurstSeconds, BurstFrom, BurstTo);
	SoundManager *sounds = Sounds();
	if(area.PlayerIndex == 0)
	{
		if(sounds)
			sounds->CaptureSoundPlay();
	}
	else if(from == 0)
	{
		// Reached only when side 0 owned the area and another side now does; a capture between
		// rivals or from neutral counts nothing.
		++AreasLost;
		if(sounds)
			sounds->AreaLostSoundPlay();
		if(auto *motor = GetWorld().TryService<engine::Vibration>())
			motor->Pulse();
	}
}

void MatchFeel::Attacked(SpawnSoldier &area)
{
	auto alarm = std::find_if(alarms.begin(), alarms.end(), [&](const Alarm &a) { return a.area.Get() == &area; });
	// A first attack adds an entry due at time 0, so its halo shows at once.
	if(alarm == alarms.end())
		alarm = alarms.insert(alarms.end(), Alarm{&area, 0.f});
	if(clock >= alarm->nextHalo)
	{
		// Counted from this halo, not from the old deadline: after one at 10.0 s, attacks until
		// 11.5 s show nothing.
		alarm->nextHalo = clock + HaloGap;
		Show(area.Owner(), HaloSprite, HaloRed, HaloSeconds, HaloFrom, HaloTo);
	}
	// One deadline shared by all areas, checked apart from the halo: a second area attacked a
	// second later gets its halo but no new alarm.
	if(clock >= nextAlarm)
	{
		nextAlarm = clock + AlarmGap;
		if(SoundManager *sounds = Sounds())
			sounds->AlarmSoundPlay();
	}
}

void MatchFeel::Show(const engine::GameObject &area, const std::string &sprite, engine::Color colour, float life,
	float fromScale, float toScale)
{
	if(pool.empty())
		return;
	// A free slot, or the one nearest its end.
	auto slot = std::find_if(pool.begin(), pool.end(), [](const Effect &e) { return !e.shown; });
	// Compares the share of life used, not seconds: at .3 s a burst (.3/.45 = .67) is replaced
	// before a halo (.3/.5 = .6). Every slot is shown here, so each life has been set by an
	// earlier Show.
	if(slot == pool.end())
		slot = std::max_element(pool.begin(), pool.end(),
			[](const Effect &a, const Effect &b) { return a.age / a.life < b.age / b.life; });
	engine::GameObject *object = slot->object.Get();
	engine::SpriteRenderer *art = slot->art.Get();
	if(!object || !art)
		return;
	slot->colour = colour;
	slot->age = 0.f;
	slot->life = life;
	slot->fromScale = fromScale;
	slot->toScale = toScale;
	slot->shown = true;
	art->sprite = sprite;
	art->color = colour;
	object->SetPosition(area.Position());
	object->SetLocalScale({fromScale, fromScale, 1.f});
	object->SetActive(true);
}

void MatchFeel::LateUpdate()
{
	const float dt = GetWorld().DeltaTime();
	clock += dt;
	// Stepped before WatchMatch, so a banner raised this frame keeps its full time and starting
	// scale until the next one.
	StepEffects(dt);
	StepBanner(dt);
	WatchMatch();
}

void MatchFeel::StepEffects(float dt)
{
	for(Effect &effect : pool)
	{
		if(!effect.shown)
			continue;
		engine::GameObject *object = effect.object.Get();
		engine::SpriteRenderer *art = effect.art.Get();
		effect.age += dt;
		if(!object || !art || effect.age >= effect.life)
		{
			effect.shown = false;
			if(object)
				object->SetActive(false);
			continue;
		}
		const float t = effect.age / effect.life;
		const float scale = engine::Lerp(effect.fromScale, effect.toScale, EaseOut(t));
		object->SetLocalScale({scale, scale, 1.f});
		// Starts from the stored colour each frame; fading art->color itself would compound.
		// Halfway through a burst, the scale is .5 + 1 * .75 = 1.25 and alpha is multiplied by
		// .75.
		engine::Color colour = effect.colour;
		colour.a *= 1.f - t * t;
		art->color = colour;
	}
}

void MatchFeel::WatchMatch()
{
	UIManager *ui = UIManager::Instante.Get();
	if(!ui)
		return;
	if(ui->IsGameStart && !ui->IsGameFinish)
	{
		const std::vector<int> &counts = ui->PlayerCount;
		// On first sight, or when the number of sides changes, the current counts become the
		// baseline, so no fall is reported that frame.
		if(areasOf.size() != counts.size())
			areasOf = counts;
		// Starts at 1 because side 0 is the player. Requiring a count above 0 last frame reports a
		// fall once and ignores sides that never held an area.
		for(std::size_t side = 1; side < counts.size(); ++side)
			if(areasOf[side] > 0 && counts[side] <= 0)
				RivalOut(static_cast<int>(side));
		std::copy(counts.begin(), counts.end(), areasOf.begin());
	}
	if(ui->fail && !wasFailed)
	{
		// Not cleared when fail goes false again, which is how a rescued match still ends with 1
		// star.
		LossDeclared = true;
		if(SoundManager *sounds = Sounds())
			sounds->LoseJinglePlay();
	}
	wasFailed = ui->fail;

	const engine::GameObject *panel = ui->YouWon.Get();
	const bool panelShown = panel && panel->ActiveInHierarchy();
	if(panelShown && !panelWasShown)
		WinPanelOpened();
	panelWasShown = panelShown;
}

void MatchFeel::RivalOut(int side)
{
	// The last rival's fall is the win, which has its own jingle and panel.
	const std::vector<int> &counts = UIManager::Get().PlayerCount;
	// Skipping the first entry needs a non-empty list; the caller's loop from side 1 guarantees
	// it.
	const bool othersLeft
		= std::any_of(counts.begin() + 1, counts.end(), [](int areas) { return areas > 0; });
	if(!othersLeft)
		return;
	if(SoundManager *sounds = Sounds())
		sounds->EliminatedSoundPlay();
	engine::GameObject *banner = Banner.Get();
	if(!banner)
		return;
	if(engine::Text *label = BannerText.Get())
	{
		label->text = RivalOutText;
		const std::vector<engine::Color> &colours = UIManager::Get().PlayerColor;
		if(static_cast<std::size_t>(side) < colours.size())
			label->color = colours[side];
	}
	banner->SetActive(true);
	banner->SetLocalScale({BannerFromScale, BannerFromScale, 1.f});
	// Restarts the full time, so a second rival falling while the banner is up takes it over.
	bannerLeft = BannerSeconds;
}

void MatchFeel::StepBanner(float dt)
{
	engine::GameObject *banner = Banner.Get();
	if(!banner || bannerLeft <= 0.f)
		return;
	bannerLeft -= dt;
	if(bannerLeft <= 0.f)
	{
		banner->SetActive(false);
		return;
	}
	const float shown = BannerSeconds - bannerLeft;
	// After .1 s the eased value is .75, giving a scale of .6 + .4 * .75 = .9; from .2 s on it
	// stays at 1.
	const float scale = engine::Lerp(BannerFromScale, 1.f, EaseOut(std::min(1.f, shown / BannerPop)));
	banner->SetLocalScale({scale, scale, 1.f});
	// Stays at 1 until .3 s remain, then falls evenly: .5 with .15 s left.
	if(engine::Text *label = BannerText.Get())
		label->color.a = std::min(1.f, bannerLeft / BannerFade);
}
