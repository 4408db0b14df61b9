// Messages from the native layer: who receives them, what is dropped, order
// and posting from several threads.
#include "engine/core/Describe.h"
#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/services/NativeMessages.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using namespace engine;
using ::testing::ElementsAre;

namespace {

// Every delivery, as "object:argument", across all receivers.
std::vector<std::string> journal;

// Three handlers are registered as receivers and Refresh as a plain method. Native messages may
// reach the first three, while Refresh lets a test ask for a method that exists but is not open to
// them.
class Shop : public Component {
public:
	static constexpr const char *ClassName = "NativeTestShop";
	static void Describe(ClassBuilder<Shop> &b)
	{
		b.Receiver("OnPurchase", &Shop::OnPurchase);
		b.Receiver("OnFail", &Shop::OnFail);
		b.Receiver("OnClose", &Shop::OnClose);
		b.Method("Refresh", &Shop::Refresh);
	}
	void OnPurchase(std::string item) { journal.push_back(Owner().Name() + ":" + item); }
	// Throws on purpose, so that a test can see what a failing handler does to the messages queued
	// behind it.
	void OnFail(std::string reason) { throw GameError("purchase failed: " + reason); }
	// Asks for the destruction of its own object while its handler is still running.
	void OnClose(std::string) { GetWorld().Destroy(Owner()); }
	void Refresh(std::string item) { journal.push_back("refreshed " + item); }
};

// Has a method of the same name, but not as a receiver.
class Ledger : public Component {
public:
	static constexpr const char *ClassName = "NativeTestLedger";
	static void Describe(ClassBuilder<Ledger> &b) { b.Method("OnPurchase", &Ledger::OnPurchase); }
	void OnPurchase(std::string item) { journal.push_back("ledger saw " + item); }
};

// Describes no methods at all. Placed first on the Shop object, it makes the search for a receiver
// go on past a component that has nothing to offer.
class Bystander : public Component {
public:
	static constexpr const char *ClassName = "NativeTestBystander";
	static void Describe(ClassBuilder<Bystander> &) {}
};

// A scene's controller: it notes whether it had started when a message came.
class Stage : public Component {
public:
	static constexpr const char *ClassName = "NativeTestStage";
	static void Describe(ClassBuilder<Stage> &b)
	{
		b.Receiver("Reload", &Stage::Reload);
		b.Receiver("Note", &Stage::Note);
	}
	// Asks for a reload from inside delivery, so messages queued behind this one may meet a scene
	// that has not started yet.
	void Reload(std::string) { GetWorld().ReloadScene(); }
	void Note(std::string what) { journal.push_back(what + (started ? " to a started stage" : " to an unstarted stage")); }

protected:
	// A reloaded scene builds a new Stage whose flag is false until its own Start runs. The text
	// written by Note therefore shows whether delivery waited.
	void Start() override { started = true; }

private:
	bool started = false;
};

// The component below is created by the world and has no link to the fixture's queue, so the test
// sets this pointer before it steps the world.
NativeMessages *frameMessages = nullptr;

// Delivers from inside a frame, which is not allowed.
class EagerDeliverer : public Component {
public:
	static constexpr const char *ClassName = "NativeTestEagerDeliverer";
	static void Describe(ClassBuilder<EagerDeliverer> &) {}

protected:
	// Update runs within a world step, so this call comes at a moment when Deliver must refuse.
	// The refusal shows up in the log.
	void Update() override { frameMessages->Deliver(GetWorld()); }
};

// The world holds "Shop" with a bystander, a ledger and a shop in that order, and "Canvas" with a
// child "Panel" that has a shop. The order matters to the tests, as the component that can receive
// is last on its object.
class NativeMessagesTest : public ::testing::Test {
protected:
	NativeMessagesTest()
	{
		// The journal is shared by all tests in the program, so entries from an earlier test have
		// to be removed.
		journal.clear();
		GameObject &shop = world.CreateObject("Shop");
		shop.AddComponent<Bystander>();
		shop.AddComponent<Ledger>();
		shop.AddComponent<Shop>();
		GameObject &canvas = world.CreateObject("Canvas");
		world.CreateObject("Panel", &canvas).AddComponent<Shop>();
	}

	int Warnings() const { return log.Count(""); }

	World world;
	NativeMessages messages;
	LogCapture log;
};

TEST_F(NativeMessagesTest, AReceiverGetsTheArgumentOnlyWhenDelivered)
{
	messages.Post("Shop", "OnPurchase", "gold_100");
	// A path with a slash leads to a child. The journal shows just the object's own name, hence
	// "Panel:gems_5" below.
	messages.Post("Canvas/Panel", "OnPurchase", "gems_5");
	EXPECT_EQ(messages.Pending(), 2u);
	// Post stores the message and runs no handler, so the journal stays empty until Deliver.
	EXPECT_TRUE(journal.empty());

	messages.Deliver(world);

	// The ledger comes first on Shop but has no receiver of that name.
	EXPECT_THAT(journal, ElementsAre("Shop:gold_100", "Panel:gems_5"));
	EXPECT_EQ(messages.Pending(), 0u);
	EXPECT_EQ(Warnings(), 0);
}

TEST_F(NativeMessagesTest, OnlyTheFirstReceiverOnTheObjectIsCalled)
{
	// Two components on the object now have the receiver. One message must still give one entry,
	// not one for each.
	world.Find("Shop")->AddComponent<Shop>();
	messages.Post("Shop", "OnPurchase", "gold_100");
	messages.Deliver(world);
	EXPECT_THAT(journal, ElementsAre("Shop:gold_100"));
}

TEST_F(NativeMessagesTest, MessagesThatReachNothingAreDroppedWithOneWarning)
{
	struct Case {
		const char *object;
		const char *method;
		const char *reason;
	};
	// The reasons separate an unknown object, an unknown method and a method that is not a
	// receiver. In the last row the child Panel could take the message, but the search stays on
	// Canvas itself.
	const Case cases[] = {
		{"Nowhere", "OnPurchase", "no object named \"Nowhere\""},
		{"Shop", "OnRefund", "no component of \"Shop\" has a method OnRefund"},
		{"Shop", "Refresh", "Refresh is not registered as a receiver on \"Shop\""},
		{"Canvas", "OnPurchase", "no component of \"Canvas\" has a method OnPurchase"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(std::string(c.object) + "." + c.method);
		log.Clear();
		journal.clear();
		messages.Post(c.object, c.method, "x");
		// A good message behind the bad one shows that a drop does not end the delivery.
		messages.Post("Shop", "OnPurchase", "after");

		messages.Deliver(world);

		EXPECT_EQ(Warnings(), 1);
		EXPECT_EQ(log.Count(std::string(c.object) + "." + c.method + " dropped: " + c.reason), 1);
		EXPECT_THAT(journal, ElementsAre("Shop:after"));
	}
}

TEST_F(NativeMessagesTest, DeliveryKeepsThePostingOrder)
{
	const char *targets[] = {"Shop", "Canvas/Panel", "Shop", "Shop", "Canvas/Panel"};
	std::vector<std::string> expected;
	// The targets alternate, so grouping by object would be noticed. The expected journal is
	// Shop:0, Panel:1, Shop:2, Shop:3, Panel:4.
	for(int i = 0; i < 5; ++i)
	{
		messages.Post(targets[i], "OnPurchase", std::to_string(i));
		expected.push_back(std::string(i == 1 || i == 4 ? "Panel" : "Shop") + ":" + std::to_string(i));
	}
	messages.Deliver(world);
	EXPECT_EQ(journal, expected);
}

TEST_F(NativeMessagesTest, AFailingHandlerIsLoggedAndTheRestStillArrive)
{
	messages.Post("Shop", "OnFail", "card declined");
	messages.Post("Shop", "OnPurchase", "gold_100");

	messages.Deliver(world);

	// The handler's error is caught during delivery and logged with its object and class, and the
	// purchase behind it still arrives.
	EXPECT_EQ(log.Count("Shop:NativeTestShop failed: purchase failed: card declined"), 1);
	EXPECT_THAT(journal, ElementsAre("Shop:gold_100"));
}

TEST_F(NativeMessagesTest, DestructionAskedByAHandlerIsAppliedAfterDelivery)
{
	messages.Post("Canvas/Panel", "OnClose", "");
	messages.Deliver(world);
	// The test does not flush, so Deliver has to apply the destruction itself before it returns.
	// The parent is untouched.
	EXPECT_EQ(world.Find("Canvas/Panel"), nullptr);
	EXPECT_NE(world.Find("Canvas"), nullptr);
}

TEST_F(NativeMessagesTest, DeliveryInsideAFrameIsRefusedAndLosesNothing)
{
	frameMessages = &messages;
	world.CreateObject("Eager").AddComponent<EagerDeliverer>();
	messages.Post("Shop", "OnPurchase", "gold_100");

	// During this step the eager component tries to deliver. The message must stay in the queue,
	// as refusing after taking it out would lose it.
	world.Step(0.02f);

	EXPECT_EQ(log.Count("native messages are delivered between frames"), 1);
	EXPECT_TRUE(journal.empty());
	EXPECT_EQ(messages.Pending(), 1u);
	world.Destroy(*world.Find("Eager"));
	world.Flush();
	// The same message goes through now that no frame is running.
	messages.Deliver(world);
	EXPECT_THAT(journal, ElementsAre("Shop:gold_100"));
}

TEST_F(NativeMessagesTest, OnlyAStartedSceneReceives)
{
	auto scene = [](World &w) { w.CreateObject("Stage").AddComponent<Stage>(); };
	struct Case {
		const char *name;
		bool reloadByMessage;
	};
	for(const Case c : {Case{"loaded by the program", false}, Case{"reloaded by a message", true}})
	{
		SCOPED_TRACE(c.name);
		journal.clear();
		// Each case gets a world of its own but shares the fixture's queue, so a case has to leave
		// that queue empty for the next one.
		World staged;
		staged.LoadScene(scene);
		if(c.reloadByMessage)
		{
			// This step starts the first stage, which can then receive Reload. In the other case
			// no frame has run, so the stage cannot receive anything yet.
			staged.Step(0.02f);
			messages.Post("Stage", "Reload", "");
		}
		messages.Post("Stage", "Note", "first");
		messages.Post("Stage", "Note", "second");

		// Before the new scene's first frame, however often delivery runs.
		messages.Deliver(staged);
		// A second delivery must not let the held messages through either: what opens the scene to
		// them is a frame, not the number of attempts.
		messages.Deliver(staged);
		EXPECT_TRUE(journal.empty());
		// In the reload case three messages were posted. Reload was used up and the two notes
		// behind it were kept for the new scene.
		EXPECT_EQ(messages.Pending(), 2u);

		// Posted after the held messages, so it must also arrive after them.
		messages.Post("Stage", "Note", "third");
		staged.Step(0.02f);
		messages.Deliver(staged);
		EXPECT_THAT(journal, ElementsAre("first to a started stage", "second to a started stage",
			"third to a started stage"));
		EXPECT_EQ(messages.Pending(), 0u);
	}
}

// Four threads post 500 messages each while this thread delivers, so 2000 entries are expected.
// Handlers run in the thread that calls Deliver, which is why the journal needs no lock.
TEST_F(NativeMessagesTest, PostsFromSeveralThreadsAreEachDeliveredOnce)
{
	constexpr int Threads = 4;
	constexpr int PerThread = 500;
	std::vector<std::thread> posters;
	for(int t = 0; t < Threads; ++t)
		posters.emplace_back([this, t] {
			for(int i = 0; i < PerThread; ++i)
				messages.Post("Shop", "OnPurchase", std::to_string(t) + "/" + std::to_string(i));
		});
	// Delivering while the threads post exercises the hand-over of the queue.
	for(int round = 0; round < 50; ++round)
		messages.Deliver(world);
	for(std::thread &poster : posters)
		poster.join();
	// The rounds above may end before the posting does. Once the threads are joined nothing more
	// can arrive, and this call takes what is left.
	messages.Deliver(world);

	ASSERT_EQ(journal.size(), static_cast<std::size_t>(Threads * PerThread));
	// Holds the next index expected from each thread. Threads may mix in any order, but within one
	// thread the numbers must rise by one.
	std::vector<int> next(Threads, 0);
	for(const std::string &entry : journal)
	{
		// "Shop:t/i": each thread's messages arrive once and in its order.
		std::size_t colon = entry.find(':');
		std::size_t slash = entry.find('/');
		// For "Shop:2/17" this takes the text between colon and slash, thread 2, and the next line
		// takes index 17.
		int thread = std::stoi(entry.substr(colon + 1, slash - colon - 1));
		int index = std::stoi(entry.substr(slash + 1));
		// A lost, repeated or swapped message breaks the count at its first wrong entry.
		ASSERT_EQ(index, next[thread]) << entry;
		++next[thread];
	}
	EXPECT_EQ(next, std::vector<int>(Threads, PerThread));
	EXPECT_EQ(Warnings(), 0);
}

} // namespace
