// What the recording bridge answers and keeps of each activity call.
#include "engine/platform/services/RecordingBridge.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace engine;
using ::testing::ElementsAre;

namespace {

// The bridge answers true just for the names it was given, but it records refused calls as well.
// The flag after the name tells a call without arguments from one with them, so the two openStore
// calls differ.
TEST(RecordingBridge, AnswersForKnownMethodsAndRecordsEveryCall)
{
	RecordingBridge activity({"rateApp", "shareScore"});
	// The calls go through the interface, as a caller that does not know the fake would make them.
	NativeBridge &bridge = activity;

	EXPECT_TRUE(bridge.CallActivity("rateApp"));
	EXPECT_TRUE(bridge.CallActivity("shareScore", "1200", "wave 7", ""));
	EXPECT_FALSE(bridge.CallActivity("openStore"));
	EXPECT_FALSE(bridge.CallActivity("openStore", "page", "", ""));

	EXPECT_THAT(activity.Calls(), ElementsAre(BridgeCall{"rateApp", false, "", "", "", true},
		BridgeCall{"shareScore", true, "1200", "wave 7", "", true}, BridgeCall{"openStore", false, "", "", "", false},
		BridgeCall{"openStore", true, "page", "", "", false}));
}

TEST(RecordingBridge, WithoutAnActivityEveryCallAnswersFalse)
{
	RecordingBridge activity({"rateApp"});
	// Without an activity even a known method answers false, yet the call is still recorded.
	activity.SetActivityPresent(false);
	EXPECT_FALSE(activity.CallActivity("rateApp"));

	activity.SetActivityPresent(true);
	activity.AddMethod("vibrate");
	EXPECT_TRUE(activity.CallActivity("rateApp"));
	EXPECT_TRUE(activity.CallActivity("vibrate", "50", "", ""));

	ASSERT_EQ(activity.Calls().size(), 3u);
	// Each answer is stored when the call is made, so the first stays false although the activity
	// is present by now.
	EXPECT_FALSE(activity.Calls()[0].answered);
	EXPECT_TRUE(activity.Calls()[1].answered);
	EXPECT_TRUE(activity.Calls()[2].answered);
}

} // namespace
