// Amounts the profile holds near the int limits: a win, a purchase or a read
// must never wrap them.
#include "engine/core/Log.h"
#include "engine/platform/store/MemoryStore.h"
#include "game/data/Profile.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

namespace {

TEST(StoredAmounts, SumsStopAtTheLimitEitherWay)
{
	struct Case {
		std::int64_t a;
		std::int64_t b;
		int sum;
	};
	const Case cases[] = {
		{200, 160, 360},
		{StoredAmountLimit - 50, 200, StoredAmountLimit},
		{INT_MAX, 1, StoredAmountLimit},
		{INT_MAX, INT_MAX, StoredAmountLimit},
		{-StoredAmountLimit, -1, -StoredAmountLimit},
		{INT_MIN, -1, -StoredAmountLimit},
		{0, std::int64_t{3} * INT_MAX, StoredAmountLimit},
		// A stored value past the limit spent from: held first, then spent.
		{INT_MAX, -150, StoredAmountLimit - 150},
	};
	for(const Case &c : cases)
		EXPECT_EQ(SaturatingAdd(c.a, c.b), c.sum) << c.a << " + " << c.b;
}

TEST(StoredAmounts, ValueBeyondTheLimitReadsAtItWithOneWarningPerKey)
{
	engine::MemoryStore store;
	store.SetInt("TotalCoin", 2147483600);
	store.SetInt("SUCount", INT_MIN);
	store.SetInt("SULevel", 7);
	engine::LogCapture capture;
	for(int read = 0; read < 3; ++read)
	{
		EXPECT_EQ(StoredAmount(store, "TotalCoin", 0), StoredAmountLimit);
		EXPECT_EQ(StoredAmount(store, "SUCount", 10), -StoredAmountLimit);
		EXPECT_EQ(StoredAmount(store, "SULevel", 1), 7);
		EXPECT_EQ(StoredAmount(store, "PSLevel", 1), 1);
	}
	EXPECT_EQ(capture.Count("\"TotalCoin\""), 1);
	EXPECT_EQ(capture.Count("\"SUCount\""), 1);
	EXPECT_EQ(capture.Lines().size(), 2u);
	EXPECT_EQ(store.GetInt("TotalCoin"), 2147483600) << "a read changed what is stored";
}

} // namespace
