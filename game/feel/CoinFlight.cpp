#include "game/feel/CoinFlight.h"

#include "game/flow/UIManager.h"

#include "engine/core/World.h"

#include <algorithm>
#include <cmath>

namespace {

// Each coin rises in an arc this many canvas units above the straight line,
// bulges to one side or the other by up to Spread, and shrinks a little as
// it arrives.
constexpr float ArcHeight = 160.f;
constexpr float Spread = 110.f;
constexpr float ArriveScale = .7f;
// The target's pop on each landing.
constexpr float PopScale = 1.3f;
constexpr float PopSeconds = .15f;
constexpr float Pi = 3.14159265f;

} // namespace

void CoinFlight::Describe(engine::ClassBuilder<CoinFlight> &b)
{
	b.Field("Layer", &CoinFlight::Layer)
		.Field("CounterIcon", &CoinFlight::CounterIcon)
		.Field("CoinSprite", &CoinFlight::CoinSprite)
		.Field("CoinSize", &CoinFlight::CoinSize);
}

int CoinFlight::CoinsFor(int gain)
{
	return std::clamp(gain / 25, 3, 10);
}

int CoinFlight::Flying() const
{
	return static_cast<int>(std::count_if(pool.begin(), pool.end(), [](const Coin &c) { return c.flying; }));
}

void CoinFlight::Awake()
{
	Instante = this;
}

void CoinFlight::Start()
{
	engine::UIRect *layer = Layer.Get();
	if(!layer)
		return;
	pool.resize(PoolSize);
	for(int i = 0; i < PoolSize; ++i)
	{
		engine::GameObject &object = GetWorld().CreateObject("Coin" + std::to_string(i), &layer->Owner());
		auto &rect = object.AddComponent<engine::UIRect>();
		rect.SetAnchor({0.f, 0.f});
		rect.sizeDelta = {CoinSize, CoinSize};
		auto &image = object.AddComponent<engine::Image>();
		image.sprite = CoinSprite;
		image.raycastTarget = false;
		object.SetActive(false);
		pool[i].object = &object;
		pool[i].rect = &rect;
	}
}

engine::Vec2 CoinFlight::InLayer(const engine::UIRect &rect) const
{
	const engine::Rect layer = (*Layer).CanvasRect();
	return rect.CanvasRect().Center() - layer.min;
}

void CoinFlight::Fly(const engine::UIRect &from, const engine::UIRect &to, int count, float delay)
{
	if(!Layer || pool.empty())
		return;
	const engine::Vec2 start = InLayer(from);
	const engine::Vec2 end = InLayer(to);
	int sent = 0;
	for(Coin &coin : pool)
	{
		if(sent >= count)
			break;
		if(coin.flying)
			continue;
		// A negative age is the wait before this coin leaves.
		coin.age = -(delay + CoinGap * static_cast<float>(sent));
		coin.from = start;
		coin.to = end;
		coin.target = &to.Owner();
		// Alternate sides, nearer and farther, so a handful fans out.
		coin.side = (sent % 2 ? 1.f : -1.f) * Spread * (.4f + .3f * static_cast<float>(sent / 2 % 3));
		coin.flying = true;
		++sent;
	}
}

void CoinFlight::LateUpdate()
{
	const float dt = GetWorld().DeltaTime();
	for(Coin &coin : pool)
	{
		if(!coin.flying)
			continue;
		engine::GameObject *object = coin.object.Get();
		engine::UIRect *rect = coin.rect.Get();
		coin.age += dt;
		if(!object || !rect)
		{
			coin.flying = false;
			continue;
		}
		if(coin.age < 0.f)
			continue;
		const float t = coin.age / FlightSeconds;
		if(t >= 1.f)
		{
			coin.flying = false;
			object->SetActive(false);
			if(engine::GameObject *target = coin.target.Get())
				Landed(*target);
			continue;
		}
		// Slow off the mark, fast into the counter.
		const float along = t * t;
		engine::Vec2 at = engine::Lerp(coin.from, coin.to, along);
		const float bulge = std::sin(Pi * t);
		at.x += coin.side * bulge;
		at.y += ArcHeight * bulge;
		rect->anchoredPosition = at;
		const float scale = engine::Lerp(1.f, ArriveScale, t);
		object->SetLocalScale({scale, scale, 1.f});
		object->SetActive(true);
	}

	for(auto pop = pops.begin(); pop != pops.end();)
	{
		engine::GameObject *target = pop->target.Get();
		pop->age += dt;
		if(!target || pop->age >= PopSeconds)
		{
			if(target)
				target->SetLocalScale(pop->rest);
			pop = pops.erase(pop);
			continue;
		}
		const float k = engine::Lerp(PopScale, 1.f, pop->age / PopSeconds);
		target->SetLocalScale({pop->rest.x * k, pop->rest.y * k, pop->rest.z});
		++pop;
	}

	WatchCounter();
}

void CoinFlight::Landed(engine::GameObject &target)
{
	// A landing during a pop starts it again from the same rest scale.
	for(Pop &pop : pops)
		if(pop.target.Get() == &target)
		{
			pop.age = 0.f;
			return;
		}
	pops.push_back({&target, target.LocalScale(), 0.f});
}

void CoinFlight::WatchCounter()
{
	const UIManager *ui = UIManager::Instante.Get();
	if(!ui)
		return;
	const int coins = ui->TotalCoinAmount;
	const int gain = coins - lastCoins;
	// The first look only learns the count the scene started with.
	const bool first = lastCoins < 0;
	lastCoins = coins;
	if(first || gain <= 0)
		return;
	const engine::GameObject *menu = ui->MainMenu.Get();
	const engine::UIRect *icon = CounterIcon.Get();
	if(!menu || !menu->ActiveInHierarchy() || !icon || !Layer)
		return;
	Fly(*Layer, *icon, CoinsFor(gain));
}
