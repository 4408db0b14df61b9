// Two real opponents against a scripted player for two minutes of game
// time, through the real pointer path: the same seed plays the same game to
// the last bit of state, another seed plays another game.
#include "tests/game/fixtures/BattleScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using fixture::BattleScene;
using fixture::Vec2;

namespace {

constexpr float MatchSeconds = 120.f;
// The player thinks every 4 s.
constexpr int ThinkFrames = 240;

struct Outcome {
	std::size_t hash = 0;
	int playerSent = 0;
	int opponentsSent = 0;
	/// Changes of owner, and those the player made.
	int captures = 0;
	int playerCaptures = 0;
	float decidedAt = -1.f;
	std::string summary;
};

std::string Exact(float value)
{
	char text[32];
	std::snprintf(text, sizeof text, "%a", static_cast<double>(value));
	return text;
}

class Match {
public:
	explicit Match(std::uint64_t seed) : scene(fixture::Settings(1.f / 60.f, seed))
	{
		scene.Load([&] {
			scene.Player("P", {0.f, -7.f}, 10);
			scene.Opponent("R", {-3.5f, 6.f}, "Red", 1, 10);
			scene.Opponent("B", {3.5f, 6.f}, "Blue", 2, 10);
			scene.Neutral("N1", {0.f, 0.f});
			scene.Neutral("N2", {-3.5f, -1.5f});
			scene.Neutral("N3", {3.5f, -1.5f});
			scene.Neutral("N4", {0.f, 5.f});
		});
		// The menu: the discovery circles settle before the match.
		scene.harness.RunFor(3.f);
		scene.StartMatch();
	}

	Outcome Play()
	{
		Outcome outcome;
		std::vector<std::string> owners = Owners();
		std::vector<std::size_t> launched(owners.size(), 0);
		const int frames = static_cast<int>(MatchSeconds * 60.f);
		for(int frame = 0; frame < frames;)
		{
			if(frame % ThinkFrames == 0)
				frame += Think();
			else
			{
				scene.Settle();
				++frame;
			}
			std::vector<std::string> now = Owners();
			std::vector<engine::GameObject *> objects = AreaObjects();
			for(std::size_t i = 0; i < now.size(); ++i)
			{
				if(now[i] != owners[i])
				{
					++outcome.captures;
					outcome.playerCaptures += now[i] == "Player";
				}
				// Soldiers go to the side that owned the area when they left.
				if(const SpawnSoldier *area = objects[i]->TryGet<SpawnSoldier>())
				{
					int sent = static_cast<int>(area->Soldiers.size() - launched[i]);
					(owners[i] == "Player" ? outcome.playerSent : outcome.opponentsSent) += sent;
					launched[i] = area->Soldiers.size();
				}
			}
			owners = now;
			if((*scene.ui).IsGameFinish && outcome.decidedAt < 0.f)
				outcome.decidedAt = static_cast<float>(frame) / 60.f;
		}
		outcome.summary = State();
		outcome.hash = std::hash<std::string>{}(outcome.summary);
		return outcome;
	}

private:
	std::vector<engine::GameObject *> AreaObjects() const
	{
		std::vector<engine::GameObject *> objects;
		for(const auto &child : (*scene.level).Owner().Children())
			if(child->TryGet<engine::CircleShape>())
				objects.push_back(child.get());
		return objects;
	}

	std::vector<SpawnSoldier *> Areas() const
	{
		std::vector<SpawnSoldier *> owned;
		for(engine::GameObject *object : AreaObjects())
			if(SpawnSoldier *area = object->TryGet<SpawnSoldier>())
				owned.push_back(area);
		return owned;
	}

	std::vector<std::string> Owners() const
	{
		std::vector<std::string> tags;
		for(const engine::GameObject *object : AreaObjects())
			tags.push_back(object->Tag());
		return tags;
	}

	/// The scripted player: its fullest area attacks the nearest area that
	/// is not the player's, with a real drag, once it holds enough to take
	/// it in one go (or is full). Returns the frames it took.
	int Think()
	{
		SpawnSoldier *from = nullptr;
		for(SpawnSoldier *area : Areas())
			if(area->Owner().CompareTag("Player") && (!from || area->SoldierCount > from->SoldierCount))
				from = area;
		engine::GameObject *target = nullptr;
		float nearest = 0.f;
		for(engine::GameObject *object : from ? AreaObjects() : std::vector<engine::GameObject *>{})
		{
			if(object->CompareTag("Player"))
				continue;
			float distance = Distance2D(object->Position(), from->Owner().Position());
			if(!target || distance < nearest)
			{
				target = object;
				nearest = distance;
			}
		}
		if(!target || (from->SoldierCount <= Garrison(*target) + 4 && from->SoldierCount < from->MaxSoldierCount))
		{
			scene.Settle();
			return 1;
		}
		const auto before = scene.world.GetTime().frameCount;
		scene.harness.Drag({engine::Harness::Pos(from->Owner()), engine::Harness::Pos(*target)});
		return static_cast<int>(scene.world.GetTime().frameCount - before);
	}

	static int Garrison(const engine::GameObject &area)
	{
		if(const EmptyArea *neutral = area.TryGet<EmptyArea>())
			return neutral->FirstSoldierCount;
		return area.Get<SpawnSoldier>().SoldierCount;
	}

	/// Every area's owner and garrison, every live soldier's place and
	/// course, and the monitor's lists, floats written exactly.
	std::string State() const
	{
		std::string text;
		for(const engine::GameObject *object : AreaObjects())
		{
			text += object->Name() + ":" + object->Tag() + ":" + std::to_string(object->Layer());
			if(const SpawnSoldier *area = object->TryGet<SpawnSoldier>())
				text += ":" + std::to_string(area->SoldierCount) + ":" + std::to_string(area->PlayerIndex) + ":"
					+ std::to_string(area->Soldiers.size());
			if(const EmptyArea *neutral = object->TryGet<EmptyArea>())
				text += ":" + std::to_string(neutral->FirstSoldierCount);
			text += "\n";
		}
		for(const auto &root : scene.world.Roots())
			if(const SoldierAttack *soldier = root->TryGet<SoldierAttack>(); soldier && root->ActiveSelf())
				text += root->Tag() + "@" + Exact(root->Position().x) + "," + Exact(root->Position().y) + "->"
					+ ((*soldier).target ? (*soldier->target).Name() : std::string("-")) + "\n";
		const UIManager &ui = *scene.ui;
		for(int count : ui.PlayersoldierCount)
			text += std::to_string(count) + ",";
		for(float share : ui.PlayerSoldierCountPercent)
			text += Exact(share) + ",";
		text += std::to_string(ui.EmptyAreaSoldierCount) + (ui.IsGameFinish ? ":decided" : ":running");
		return text;
	}

	BattleScene scene;
};

} // namespace

TEST(Scenario, TwoOpponentsAgainstAScriptedPlayerReplayExactlyForASeed)
{
	Outcome first = Match(7).Play();
	Outcome again = Match(7).Play();
	Outcome other = Match(8).Play();

	EXPECT_GT(first.playerSent, 0) << "the scripted player played";
	EXPECT_GT(first.opponentsSent, 0) << "the opponents attacked on their own";
	EXPECT_GT(first.captures, first.playerCaptures) << "the opponents took areas";
	EXPECT_GT(first.playerCaptures, 0) << "and so did the player";
	EXPECT_EQ(again.hash, first.hash) << "same seed, same game:\n" << first.summary << "\n---\n" << again.summary;
	EXPECT_NE(other.hash, first.hash) << "another seed, another game";
}
