// The win panel's entrance: the jingle, the title dropped in, the stars the
// match earned popped one after another and the others dimmed, and coins
// flying from the stack to the amount offered while it counts up.
#include "game/feel/MatchFeel.h"

#include "game/audio/SoundManager.h"
#include "game/feel/CoinFlight.h"
#include "game/flow/UIManager.h"

#include "engine/core/World.h"

#include <cmath>

namespace {

constexpr float TitleFromScale = .3f;
constexpr float TitleSeconds = .35f;
constexpr float StarFirstDelay = .25f;
constexpr float StarGap = .18f;
constexpr float StarSeconds = .3f;
constexpr float CoinsDelay = .3f;
constexpr float CoinsSeconds = .6f;
constexpr int FlyingCoins = 8;

} // namespace

void MatchFeel::WinPanelOpened()
{
	if(SoundManager *sounds = SoundManager::Instante.Get())
		sounds->WinJinglePlay();
	engine::Tweens &tweens = GetWorld().GetTweens();

	if(engine::GameObject *title = WinTitle.Get())
	{
		const engine::Vec3 rest = title->LocalScale();
		title->SetLocalScale(rest * TitleFromScale);
		tweens.Scale(*title, rest, TitleSeconds).SetEase(engine::Ease::OutBack);
	}

	starsShown = StarsFor(AreasLost, LossDeclared);
	for(std::size_t i = 0; i < WinStars.size(); ++i)
	{
		engine::Image *star = WinStars[i].Get();
		if(!star)
			continue;
		engine::GameObject &object = star->Owner();
		if(static_cast<int>(i) >= starsShown)
		{
			star->color = StarOffColor;
			continue;
		}
		star->color = engine::Color{};
		const engine::Vec3 rest = object.LocalScale();
		object.SetLocalScale({0.f, 0.f, rest.z});
		tweens.Scale(object, rest, StarSeconds)
			.SetDelay(StarFirstDelay + StarGap * static_cast<float>(i))
			.SetEase(engine::Ease::OutBack);
	}

	engine::Text *coins = WinCoins.Get();
	UIManager *ui = UIManager::Instante.Get();
	if(!coins || !ui)
		return;
	// The label already says what is paid; the count only runs up to it,
	// and ends on the very text the flow wrote.
	const std::string paid = coins->text;
	const float amount = static_cast<float>(ui->LevelEarnCoinAmount);
	engine::Ref<engine::Text> label = coins;
	coins->text = "+0";
	tweens.Value(coins->Owner(), 0.f, amount, CoinsSeconds, [label](float value) {
		engine::Text *shown = label.Get();
		if(!shown)
			return;
		// Appended rather than "+" + number: GCC 12 at -O3 warns of an
		// overlap that is not there in the concatenation.
		shown->text.assign(1, '+');
		shown->text += std::to_string(std::lround(value));
	}).SetDelay(CoinsDelay).OnComplete([label, paid] {
		if(engine::Text *shown = label.Get())
			shown->text = paid;
	});

	// The coins land on the label, which pops as each arrives.
	CoinFlight *flight = CoinFlight::Instante.Get();
	const engine::UIRect *stack = WinCoinStack.Get();
	const engine::UIRect *target = coins->Owner().TryGet<engine::UIRect>();
	if(flight && stack && target)
		flight->Fly(*stack, *target, FlyingCoins, CoinsDelay);
}
