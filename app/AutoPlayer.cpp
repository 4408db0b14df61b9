#include "app/AutoPlayer.h"

#include "engine/core/Log.h"
#include "engine/core/ProcessMemory.h"
#include "engine/render/Button.h"
#include "game/battle/EmptyArea.h"
#include "game/battle/SpawnSoldier.h"
#include "game/control/LevelManager.h"
#include "game/data/GameData.h"
#include "game/data/Profile.h"
#include "game/flow/UIManager.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// The bot thinks this often, in game seconds: about a player's pace.
constexpr double MoveInterval = .7;
// Frames before the bot gives the same panel answer again: a press that
// starts a transition (the zoom back to the menu after a loss) leaves its
// button up until the transition ends, and pressing it every frame started
// the transition over for good.
constexpr long AnswerPauseFrames = 90;
// The reward index of the rescue, and how long the bot waits for it after
// a loss, in unscaled seconds: the fail panel's delay and the video's run.
constexpr int RescueReward = 6;
constexpr double RescueWait = 15.;

struct AreaView {
	engine::GameObject *object;
	int garrison;
	bool own;
};

std::vector<AreaView> LevelAreas()
{
	std::vector<AreaView> areas;
	LevelManager *level = LevelManager::Instante.Get();
	if(!level)
		return areas;
	for(const auto &child : level->Owner().Children())
	{
		engine::GameObject &object = *child;
		if(!object.ActiveInHierarchy())
			continue;
		if(const SpawnSoldier *area = object.TryGet<SpawnSoldier>(); area && !area->IsDestroying())
			areas.push_back({&object, area->SoldierCount, !area->IsEnemy && area->PlayerIndex == 0 && object.Layer() == 8});
		else if(const EmptyArea *neutral = object.TryGet<EmptyArea>())
			areas.push_back({&object, neutral->FirstSoldierCount, false});
	}
	return areas;
}

// Depth first, as World::FindAll; by class entry rather than a cast per
// component, which made the walk 4 ms (Button has no subclasses).
void CollectButtons(const engine::GameObject &object, std::vector<engine::Ref<engine::Button>> &out)
{
	static const engine::ClassInfo &button = engine::InfoOf<engine::Button>();
	for(const auto &component : object.Components())
		if(&component->Info() == &button)
			out.emplace_back(static_cast<engine::Button *>(component.get()));
	for(const auto &child : object.Children())
		CollectButtons(*child, out);
}

bool SameArgument(const engine::Value &a, const engine::Value &b)
{
	if(const bool *x = std::get_if<bool>(&a))
		return std::holds_alternative<bool>(b) && std::get<bool>(b) == *x;
	if(const int *x = std::get_if<int>(&a))
		return std::holds_alternative<int>(b) && std::get<int>(b) == *x;
	return false;
}

} // namespace

AutoPlayer::AutoPlayer(engine::Harness &harness, int matches, std::ostream &out)
	: harness(harness), wanted(matches), out(out)
{
}

void AutoPlayer::Step(int frames)
{
	for(int i = 0; i < frames; ++i)
	{
		if(beforeFrame)
			beforeFrame();
		harness.Step();
		++stepped;
	}
}

const std::vector<engine::Ref<engine::Button>> &AutoPlayer::Buttons()
{
	// A walk of the scene for every panel answer of every menu frame was 7 %
	// of a headless campaign; now it is one walk a load. Only a load or a new
	// button changes the list; a destroyed button reads as absent.
	engine::World &world = harness.GetWorld();
	const std::uint64_t made = engine::InfoOf<engine::Button>().attached;
	if(world.LoadCount() != buttonsLoad || made != buttonsMade)
	{
		buttons.clear();
		for(const auto &root : world.Roots())
			CollectButtons(*root, buttons);
		buttonsLoad = world.LoadCount();
		buttonsMade = made;
	}
	return buttons;
}

bool AutoPlayer::ClickBound(const std::string &component, const std::string &method, std::optional<engine::Value> arg)
{
	for(const engine::Ref<engine::Button> &handle : Buttons())
	{
		engine::Button *button = handle.Get();
		if(!button || !button->ActiveAndInteractable())
			continue;
		bool bound = std::any_of(button->onClick.begin(), button->onClick.end(), [&](const engine::Binding &binding) {
			if(binding.component != component || binding.method != method)
				return false;
			// A panel's opener and its closer share a method, and the
			// rewarded videos share one; the argument tells.
			return !arg || (binding.args.size() == 1 && SameArgument(binding.args[0], *arg));
		});
		if(!bound)
			continue;
		try
		{
			harness.ClickButton(button->Owner().Path());
			return true;
		}
		catch(const engine::GameError &)
		{
			// Covered by another panel: not this one's turn.
		}
	}
	return false;
}

bool AutoPlayer::AnswerPanels()
{
	// The plain answer of each panel, most urgent first.
	struct Answer {
		const char *component;
		const char *method;
		std::optional<engine::Value> arg;
	};
	static const Answer answers[] = {{"UIManager", "NextLevel", {}}, {"UIManager", "levelFailNoThanks", {}},
		{"GameManager", "CamGotoFirstPos", {}}, {"GiftBox", "GetRewardIcon", {}}, {"UIManager", "GiftPanelNoThanksBtn", {}},
		{"UIManager", "GameFinish", {}}, {"OfflineEarning", "OfflineNoThanksBtn", {}}, {"UIManager", "IsLeaveGame", false},
		{"SoundManager", "SettingsPanelOpen", false}, {"UIManager", "ShopPanelEnable", false},
		{"UIManager", "ExitGame", false}};
	for(const Answer &answer : answers)
	{
		if(&answer == lastAnswer && stepped - lastAnswerAt < AnswerPauseFrames)
			continue;
		if(ClickBound(answer.component, answer.method, answer.arg))
		{
			lastAnswer = &answer;
			lastAnswerAt = stepped;
			return true;
		}
	}
	return false;
}

void AutoPlayer::BuyUpgrades()
{
	UIManager *ui = UIManager::Instante.Get();
	GameData *keys = GameData::Instante.Get();
	if(!ui || !keys)
		return;
	engine::KeyValueStore &profile = Profile(*ui);
	const std::pair<const std::string *, const char *> upgrades[] = {{&keys->StartUnitsCoin, "StartUnitsBtn"},
		{&keys->PoduceSpeedCoin, "PoduceSpeedBtn"}, {&keys->OfflineCoin, "OfflineEarnBtn"}};
	for(const auto &[priceKey, method] : upgrades)
	{
		int coins = profile.GetInt(keys->TotalCoin, 0);
		if(coins >= profile.GetInt(*priceKey, 50))
			ClickBound("UIManager", method);
	}
}

void AutoPlayer::PlayMove()
{
	std::vector<AreaView> areas = LevelAreas();
	std::vector<AreaView> own;
	std::vector<AreaView> targets;
	for(const AreaView &area : areas)
		(area.own ? own : targets).push_back(area);
	if(own.empty() || targets.empty())
		return;

	// The cheapest target, weighing its garrison against the march to it.
	auto distanceToOwn = [&](const AreaView &target) {
		float best = 1e9f;
		for(const AreaView &mine : own)
			best = std::min(best, engine::Distance2D(mine.object->Position(), target.object->Position()));
		return best;
	};
	const AreaView *target = nullptr;
	float bestCost = 1e9f;
	for(const AreaView &candidate : targets)
	{
		float cost = static_cast<float>(candidate.garrison) + 2.f * distanceToOwn(candidate);
		if(cost < bestCost)
		{
			bestCost = cost;
			target = &candidate;
		}
	}
	std::sort(own.begin(), own.end(), [&](const AreaView &a, const AreaView &b) {
		return engine::Distance2D(a.object->Position(), target->object->Position())
			< engine::Distance2D(b.object->Position(), target->object->Position());
	});
	int need = target->garrison + 2;
	int gathered = 0;
	std::vector<engine::Vec2> path;
	for(const AreaView &mine : own)
	{
		if(mine.garrison < 2)
			continue;
		path.push_back(engine::Harness::Pos(*mine.object));
		gathered += mine.garrison;
		if(gathered >= need)
			break;
	}
	if(path.empty() || gathered < need)
		return;
	path.push_back(engine::Harness::Pos(*target->object));
	harness.Drag(path, 3);
}

bool AutoPlayer::AreasChangedHands()
{
	// The holder of an area is its side's tag, or "" while it is neutral.
	std::vector<std::string> now;
	if(LevelManager *level = LevelManager::Instante.Get())
		for(const auto &child : level->Owner().Children())
		{
			const engine::GameObject &object = *child;
			if(!object.ActiveInHierarchy())
				continue;
			if(const SpawnSoldier *area = object.TryGet<SpawnSoldier>(); area && !area->IsDestroying())
				now.push_back(object.Name() + "=" + object.Tag());
			else if(object.TryGet<EmptyArea>())
				now.push_back(object.Name() + "=");
		}
	if(now == holders)
		return false;
	holders = std::move(now);
	return true;
}

bool AutoPlayer::Leaving()
{
	if(leaveStep < 0)
		return false;
	// The reload after the camera's return ends it; the result branch of
	// Run takes the reload from there.
	if(harness.GetWorld().LoadCount() != resultScene)
	{
		leaveStep = -1;
		return false;
	}
	// The pause panel, then its return to the menu.
	if(leaveStep == 0 && ClickBound("UIManager", "ExitGame", true))
		leaveStep = 1;
	else if(leaveStep == 1 && ClickBound("UIManager", "BackToMenuFromGame"))
		leaveStep = 2;
	Step();
	return true;
}

void AutoPlayer::MatchEnded(bool won)
{
	current.won = won;
	current.seconds = harness.GetWorld().GetTime().time - matchStart;
	matches.push_back(current);
	out << "match " << matches.size() << ": level " << current.level << " map " << current.mapIndex << " level-in-map "
		<< current.levelInMap << " " << (current.stalemate ? "stalemate" : won ? "won" : "lost") << " in " << static_cast<int>(current.seconds + .5)
		<< " s\n";
	out.flush();
	inMatch = false;
}

bool AutoPlayer::Rescuing()
{
	UIManager *ui = UIManager::Instante.Get();
	if(!rescue || !ui || !ui->fail || (current.rescued && lostAt < 0.))
		return false;
	const double now = harness.GetWorld().GetTime().unscaledTime;
	if(lostAt < 0.)
		lostAt = now;
	if(!current.rescued && ClickBound("MyADManager", "ShowAdReward", RescueReward))
	{
		current.rescued = true;
		out << "rescue " << matches.size() + 1 << ": level " << current.level << " lost in "
			<< static_cast<int>(harness.GetWorld().GetTime().time - matchStart + .5) << " s, rescue taken\n";
		out.flush();
	}
	// The fail panel comes a moment after the loss, and the video runs a
	// few seconds before it pays; past that the rescue is not coming.
	if(now - lostAt > RescueWait)
	{
		lostAt = -1.;
		return false;
	}
	return true;
}

bool AutoPlayer::Run(long maxFrames)
{
	long frames = 0;
	while(true)
	{
		if(frames++ >= maxFrames)
			return false;
		// Asked every turn, menus and panels too: the window's close and a
		// quit signal reach the bot here, as they reach the player's loop.
		if(harness.GetWorld().QuitRequested())
		{
			quit = true;
			return false;
		}
		if(Leaving())
			continue;
		UIManager *ui = UIManager::Instante.Get();
		// The last match is over once its result has been taken and the
		// menu of the next scene is back, so the profile holds its pay.
		if(static_cast<int>(matches.size()) >= wanted && ui && !ui->IsGameStart && !inMatch && sawResultReload)
			return true;
		const double now = harness.GetWorld().GetTime().time;
		if(ui && ui->IsGameStart && !ui->IsGameFinish)
		{
			if(!inMatch)
			{
				inMatch = true;
				matchStart = now;
				nextMove = now + .5;
				GameData *keys = GameData::Instante.Get();
				engine::KeyValueStore &profile = Profile(*ui);
				current = {};
				if(keys)
				{
					current.level = profile.GetInt(keys->AllLevelsIndex, 1);
					current.mapIndex = profile.GetInt(keys->LevelIndex, 0);
					current.levelInMap = profile.GetInt(keys->MapIndex, 0);
				}
				holders.clear();
			}
			// Back in the match after the air support.
			lostAt = -1.;
			if(now >= nextMove)
			{
				nextMove = now + MoveInterval;
				if(AreasChangedHands())
					lastChange = now;
				else if(now - lastChange >= StalemateSeconds)
				{
					current.stalemate = true;
					MatchEnded(false);
					resultScene = harness.GetWorld().LoadCount();
					sawResultReload = false;
					leaveStep = 0;
					continue;
				}
				PlayMove();
				continue;
			}
			if(noise && harness.GetWorld().GetRandom().Range(0, 8) == 0)
			{
				const engine::Screen &screen = harness.GetScreen();
				engine::Random &random = harness.GetWorld().GetRandom();
				harness.GetInput().PointerMove({random.Range(0.f, static_cast<float>(screen.width)),
					random.Range(0.f, static_cast<float>(screen.height))});
			}
			Step();
			continue;
		}
		if(inMatch && ui && ui->IsGameFinish && Rescuing())
		{
			Step();
			continue;
		}
		if(inMatch && ui && ui->IsGameFinish)
		{
			MatchEnded(!ui->fail);
			resultScene = harness.GetWorld().LoadCount();
			sawResultReload = false;
		}
		if(!sawResultReload && harness.GetWorld().LoadCount() != resultScene)
		{
			sawResultReload = true;
			// With the match's scene gone, for the memory benchmark: a long
			// run must not grow match by match.
			if(const engine::ResidentMemory memory = engine::ProcessMemory(); memory.residentKb > 0 && !matches.empty())
				engine::Log().info("bot: after match {} (level {}) and its reload, {} kB resident, {} kB at most",
					matches.size(), matches.back().level, memory.residentKb, memory.peakKb);
		}
		if(AnswerPanels())
			continue;
		if(ui && !ui->IsGameStart && !inMatch)
		{
			BuyUpgrades();
			if(ClickBound("UIManager", "StartGame"))
				continue;
		}
		Step();
	}
}

void AutoPlayer::PrintSummary() const
{
	int won = static_cast<int>(std::count_if(matches.begin(), matches.end(), [](const Match &m) { return m.won; }));
	int stalemates = static_cast<int>(std::count_if(matches.begin(), matches.end(), [](const Match &m) { return m.stalemate; }));
	double seconds = 0.;
	for(const Match &match : matches)
		seconds += match.seconds;
	out << "summary: " << matches.size() << " matches, " << won << " won, " << matches.size() - won - stalemates
		<< " lost, " << stalemates << " stalemates, " << static_cast<int>(seconds + .5) << " game seconds in matches\n";
	out.flush();
}
