// Opponent targeting: the growing discovery circle and its threshold, the
// choice of the first entry of another side by the tags areas carry now,
// the development key, and a search while the match is decided.
#include "tests/game/fixtures/BattleScene.h"

#include <gtest/gtest.h>

#include <vector>

using fixture::BattleScene;

namespace {

// An empty reference is written as "(none)" instead of being dereferenced, so the whole list,
// order included, can be compared with the expected names in one check.
std::vector<std::string> Names(const FindTargetEnemy &finder)
{
	std::vector<std::string> names;
	for(const auto &entry : finder.Deneme)
		names.push_back(entry ? (*entry).Name() : "(none)");
	return names;
}

struct DiscoveryCase {
	int sides;
	std::vector<std::string> recorded;
};

class Discovery : public ::testing::TestWithParam<DiscoveryCase> {};

} // namespace

// The list starts with the searching area itself, at distance 0, and that entry counts toward the
// threshold. Three sides therefore stop after O and N (2 entries), and four sides go on to P at
// distance 4 (3 entries).
TEST_P(Discovery, NearestFirstUntilOneFewerThanTheSides)
{
	const DiscoveryCase &c = GetParam();
	BattleScene scene;
	SpawnSoldier *self = nullptr;
	scene.Load([&] {
		// Distances from O: N 2, P 4, Q 6, R 8.
		scene.Player("P", {0.f, -4.f}, 5);
		self = &scene.Opponent("O", {0.f, 0.f}, "Red", 1, 10);
		scene.Neutral("N", {2.f, 0.f});
		scene.Opponent("Q", {-6.f, 0.f}, "Blue", 2, 10, false, c.sides >= 3);
		scene.Opponent("R", {0.f, 8.f}, "Green", 3, 10, false, c.sides >= 4);
	});
	scene.harness.RunFor(3.f);
	const FindTargetEnemy &finder = self->Owner().Get<FindTargetEnemy>();
	EXPECT_EQ(Names(finder), c.recorded);
	EXPECT_FLOAT_EQ(self->Owner().Get<engine::CircleShape>().radius, BattleScene::AreaRadius)
		<< "settled back to its set-up size";
	scene.harness.RunFor(2.f);
	EXPECT_EQ(Names(finder), c.recorded) << "a settled circle records nothing more";
}

INSTANTIATE_TEST_SUITE_P(Sides, Discovery,
	::testing::Values(DiscoveryCase{3, {"O", "N"}}, DiscoveryCase{4, {"O", "N", "P"}}));

namespace {

// Opponent O chooses from a discovery list given by hand: O, P1, N1, P2.
struct Chooser {
	// The finder is added and wired by hand after the match has started. The tests that use this
	// fixture run no frame of their own afterwards, so the search reads the list they gave it and
	// not one the circle has grown.
	Chooser()
	{
		scene.Load([&] {
			scene.Player("P0", {0.f, -8.f}, 5);
			self = &scene.Opponent("O", {0.f, 6.f}, "Red", 1, 10, false);
			p1 = &scene.Player("P1", {-3.f, 0.f}, 5, false);
			n1 = &scene.Neutral("N1", {3.f, 0.f});
			p2 = &scene.Player("P2", {0.f, -3.f}, 5, false);
			ally = &scene.Opponent("O2", {4.f, 6.f}, "Red", 1, 10, false, false);
		});
		scene.Settle();
		scene.StartMatch();
		finder = &self->Owner().AddComponent<FindTargetEnemy>();
		enemy = &self->Owner().Get<Enemy>();
		enemy->targetEnemy = finder;
	}

	// Replaces the whole list and keeps the given order, which decides the choice. Taking
	// components lets owned and neutral areas stand in one list.
	void List(const std::vector<const engine::Component *> &areas)
	{
		finder->Deneme.clear();
		for(const engine::Component *area : areas)
			finder->Deneme.emplace_back(area->Owner());
	}

	BattleScene scene;
	SpawnSoldier *self = nullptr;
	SpawnSoldier *p1 = nullptr;
	EmptyArea *n1 = nullptr;
	SpawnSoldier *p2 = nullptr;
	SpawnSoldier *ally = nullptr;
	FindTargetEnemy *finder = nullptr;
	Enemy *enemy = nullptr;
};

} // namespace

TEST(Targeting, TheFirstEntryOfAnotherSideByItsTagNow)
{
	// O is passed over because it carries the searcher's own tag, so P1, the second entry, is
	// chosen. EnemyCount is still 4: it counts the whole list, the searcher included.
	Chooser c;
	c.List({c.self, c.p1, c.n1, c.p2});
	c.enemy->TargetEnemyFind();
	EXPECT_EQ(c.enemy->TargetEnemy.Get(), &c.p1->Owner());
	EXPECT_EQ(c.enemy->EnemyCount, 4);
	ASSERT_FALSE(c.self->Soldiers.empty()) << "the wave starts at once";
	EXPECT_EQ((*c.self->Soldiers.front()).Get<SoldierAttack>().target.Get(), &c.p1->Owner());
	const engine::GameObject &points = BattleScene::Child(*c.self, 3);
	// Turning the up axis (0, 1) by an angle gives (-sin, cos), so 90 degrees gives (-1, 0). A dot
	// product near 1 then means that both unit vectors point the same way.
	float radians = points.Rotation() * engine::DegToRad;
	engine::Vec2 up{-std::sin(radians), std::cos(radians)};
	engine::Vec2 toTarget = (c.p1->Owner().Position() - points.Position()).XY().Normalized();
	EXPECT_NEAR(up.Dot(toTarget), 1.f, 1e-4f) << "the launch points face the target";

	// P1 now carries O's tag, as it would once O's side has taken it.
	c.p1->Owner().SetTag("Red");
	// With P1 tagged "Red" the first two entries are passed over and the neutral N1 is taken,
	// which shows that the tag is read at each search.
	c.enemy->TargetEnemyFind();
	EXPECT_EQ(c.enemy->TargetEnemy.Get(), &c.n1->Owner());
}

TEST(Targeting, AListOfOnlyItsOwnSideStartsNothing)
{
	Chooser c;
	// Both entries are tagged "Red", yet EnemyCount becomes 2: the count is the list's length and
	// not the number of rivals.
	c.List({c.self, c.ally});
	c.enemy->TargetEnemyFind();
	EXPECT_EQ(c.enemy->TargetEnemy.Get(), nullptr);
	EXPECT_EQ(c.enemy->EnemyCount, 2);
	EXPECT_TRUE(c.self->Soldiers.empty());
	EXPECT_TRUE(c.enemy->TargetEnemyList.empty());
}

TEST(Targeting, WhileTheMatchIsDecidedASearchChoosesButSendsNothing)
{
	Chooser c;
	// The target is still set to P2; what the finished flag holds back is the wave, so no soldiers
	// appear and AttackSecond stays false.
	c.List({c.self, c.p2});
	(*c.scene.ui).IsGameFinish = true;
	c.enemy->TargetEnemyFind();
	EXPECT_EQ(c.enemy->TargetEnemy.Get(), &c.p2->Owner());
	EXPECT_TRUE(c.self->Soldiers.empty());
	EXPECT_FALSE(c.self->AttackSecond);
}

TEST(Targeting, TheDevelopmentKeyMakesEveryUnguardedOpponentAttack)
{
	BattleScene scene;
	SpawnSoldier *red = nullptr;
	SpawnSoldier *blue = nullptr;
	scene.Load([&] {
		scene.Player("P", {0.f, -6.f}, 5);
		red = &scene.Opponent("R", {-3.f, 4.f}, "Red", 1, 10);
		blue = &scene.Opponent("B", {3.f, 4.f}, "Blue", 2, 10);
	});
	// The circles need this time to fill their lists before the key is pressed. With three sides R
	// records itself and one rival: B, 6 away, comes before P, about 10.4 away.
	scene.harness.RunFor(3.f);
	scene.StartMatch();
	// This flag belongs to the one area, unlike the match-wide flag of the same name on the UI, so
	// R stays free to attack.
	blue->IsGameFinish = true;
	scene.harness.PressKey(engine::Key::DevL);
	EXPECT_FALSE(red->Soldiers.empty()) << "R attacks at once";
	EXPECT_TRUE(blue->Soldiers.empty()) << "B is under its capture guard";
	EXPECT_EQ((*red->Soldiers.front()).Get<SoldierAttack>().target.Get(), &blue->Owner()) << "its nearest rival";
}
