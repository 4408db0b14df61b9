// The level tuning formulas: rows, the regime above level 100, truncation.
#include "game/data/SoldierCount.h"

#include <gtest/gtest.h>

namespace {

// Each row holds the defaults of its type, so a test overwrites only the rows it reads.
SoldierCountData Table(int rows)
{
	SoldierCountData data;
	data.soldierCounts.resize(static_cast<std::size_t>(rows));
	return data;
}

} // namespace

TEST(Tuning, WorkedValuesOfTheDefaultRow)
{
	SoldierCountData data = Table(28);
	TuningInputs in;
	StartValues enemy = data.EnemyStart(in);
	EXPECT_EQ(enemy.garrison, 12);
	EXPECT_EQ(enemy.cap, 50);
	EXPECT_FLOAT_EQ(enemy.rate, 1.f);
	EXPECT_FLOAT_EQ(data.EnemyRefresh(in).rate, 1.25f);
	StartValues neutral = data.NeutralStart(in);
	EXPECT_EQ(neutral.garrison, 10);
	EXPECT_EQ(neutral.cap, 10);
	EXPECT_FLOAT_EQ(neutral.rate, 1.f);

	in.level = 101;
	enemy = data.EnemyStart(in);
	EXPECT_EQ(enemy.garrison, 11);
	EXPECT_EQ(enemy.cap, 50);
	EXPECT_FLOAT_EQ(enemy.rate, 1.f);
	// The neutral rate of 1.15 fits the row's 1 plus 0.15 times a PSTime of 1; the cases below fit
	// the same sum.
	EXPECT_FLOAT_EQ(data.NeutralStart(in).rate, 1.15f);
}

struct RegimeCase {
	int level;
	int startUnits;
	int bonus;
	int enemyGarrison;
	int enemyCap;
	int playerCap;
	int neutral;
	/// The rows' rates differ (1.5 and 2), and PSTime is 1.4.
	float enemyRate;
	float neutralRate;
};

class Regimes : public ::testing::TestWithParam<RegimeCase> {};

// Up to level 100 the row is the map's, here 3, and the bonus has no effect: 3 start units and a
// bonus of 7 still give 30, 60, 70 and 20. Above 100 row 27 is read, and the bonus is added to
// both caps and the neutral garrison: 90, 120 and 40 become 97, 127 and 47.
TEST_P(Regimes, RowAndBonusFollowTheLevelNumber)
{
	SoldierCountData data = Table(28);
	data.soldierCounts[3] = {20, 30, 60, 1.5f, 70};
	data.soldierCounts[27] = {40, 50, 90, 2.f, 120};
	const RegimeCase &c = GetParam();
	TuningInputs in{3, c.level, c.startUnits, 1.4f, c.bonus};
	EXPECT_EQ(data.EnemyStart(in).garrison, c.enemyGarrison);
	EXPECT_EQ(data.EnemyStart(in).cap, c.enemyCap);
	EXPECT_EQ(data.PlayerCap(in), c.playerCap);
	EXPECT_EQ(data.NeutralStart(in).garrison, c.neutral);
	// Above level 100 the enemy rate is PSTime itself, 1.4, and not the row's 2. The neutral rate
	// of 2.21 fits 2 plus 0.15 times 1.4.
	EXPECT_FLOAT_EQ(data.EnemyStart(in).rate, c.enemyRate);
	EXPECT_FLOAT_EQ(data.NeutralStart(in).rate, c.neutralRate);
	// The menu refresh has no form above 100: always the map's row.
	EXPECT_EQ(data.EnemyRefresh(in).cap, 60);
}

INSTANTIATE_TEST_SUITE_P(Levels, Regimes,
	::testing::Values(RegimeCase{100, 10, 0, 32, 60, 70, 20, 1.5f, 1.5f},
		RegimeCase{101, 10, 0, 11, 90, 120, 40, 1.4f, 2.21f}, RegimeCase{100, 11, 0, 32, 60, 70, 20, 1.5f, 1.5f},
		RegimeCase{101, 11, 0, 12, 90, 120, 40, 1.4f, 2.21f}, RegimeCase{50, 3, 7, 30, 60, 70, 20, 1.5f, 1.5f},
		RegimeCase{150, 20, 7, 22, 97, 127, 47, 1.4f, 2.21f}));

TEST(Tuning, ARowOutsideTheTableEndsTheReading)
{
	// Five rows have indices 0 to 4, so map 5 is just past the end. The index then goes back to 0
	// so that the second throw can come only from level 101, which needs row 27.
	SoldierCountData data = Table(5);
	TuningInputs in;
	in.mapIndex = 5;
	EXPECT_THROW(data.EnemyStart(in), engine::GameError);
	in.mapIndex = 0;
	in.level = 101;
	EXPECT_THROW(data.PlayerCap(in), engine::GameError) << "fewer than 28 rows above level 100";
}
