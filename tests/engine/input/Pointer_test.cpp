// The pointer as the game sees it: frame states, reports to the object under
// it, and the UI-first rule.
#include "engine/backends/headless/Harness.h"
#include "engine/render/Button.h"
#include "engine/render/Camera.h"
#include "engine/render/Canvas.h"
#include "engine/render/Image.h"
#include "engine/render/UIRect.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Checks what the game learns from the pointer: states per frame, enter, over and exit reports,
// and which of button and world gets a press. Reporter and the button's listener append to this
// one list in the order things happen, while Watcher writes one string per frame from its Update.
// The fixture lays out two round areas and a wider contact circle. Harness calls such as
// PressWorld run frames themselves, so their order and number decide the expected lists. The list
// outlives a test, so SetUp must clear it.
std::vector<std::string> reports;

class Reporter : public Component {
public:
	static constexpr const char *ClassName = "PointerReporter";
	static void Describe(ClassBuilder<Reporter> &b)
	{
		// Registered by name because a button's press binding names its target method as a string.
		b.Method("Clicked", &Reporter::Clicked).Method("Pressed", &Reporter::Pressed);
	}
	void OnPointerEnter() override { reports.push_back(Owner().Name() + " enter"); }
	void OnPointerOver() override { reports.push_back(Owner().Name() + " over"); }
	void OnPointerExit() override { reports.push_back(Owner().Name() + " exit"); }
	void Clicked() { reports.push_back("clicked"); }
	void Pressed() { reports.push_back("pressed"); }
};

// Records what the pointer looked like during Update.
class Watcher : public Component {
public:
	static constexpr const char *ClassName = "PointerWatcher";
	static void Describe(ClassBuilder<Watcher> &) {}
	std::vector<std::string> frames;

protected:
	// Four places, each a letter or a dash: pressed, held and released as the world sees them,
	// then the raw press. "---p" is therefore a press that was kept from the world.
	void Update() override
	{
		const Input &input = GetWorld().Service<Input>();
		std::string state;
		state += input.WorldPressed() ? "P" : "-";
		state += input.WorldHeld() ? "H" : "-";
		state += input.WorldReleased() ? "R" : "-";
		state += input.Pressed() ? "p" : "-";
		frames.push_back(state);
	}
};

class PointerTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		reports.clear();
		World &world = h.GetWorld();
		GameObject &camera = world.CreateObject("Camera");
		camera.SetTag("MainCamera");
		camera.AddComponent<Camera>().orthographicSize = 10.f;
		a = &Area("A", {-3.f, 0.f}, 8);
		b = &Area("B", {3.f, 0.f}, 6);
		// A child of A with no position of its own, so it is centred on A and spans x from -6 to
		// 0, while A itself spans -4 to -2.
		GameObject &contact = world.CreateObject("Contact", a);
		contact.SetLayer(2);
		contact.AddComponent<CircleShape>().radius = 3.f;
		contact.AddComponent<Reporter>();
		watcher = &world.CreateObject("Watcher").AddComponent<Watcher>();
	}

	GameObject &Area(const std::string &name, Vec2 at, int layer)
	{
		GameObject &area = h.GetWorld().CreateObject(name);
		area.SetPosition(Vec3(at));
		area.SetLayer(layer);
		area.AddComponent<CircleShape>().radius = 1.f;
		area.AddComponent<Reporter>();
		return area;
	}

	GameObject &Menu()
	{
		World &world = h.GetWorld();
		GameObject &canvas = world.CreateObject("Canvas");
		canvas.AddComponent<Canvas>();
		canvas.AddComponent<UIRect>();
		GameObject &button = world.CreateObject("Play", &canvas);
		UIRect &rect = button.AddComponent<UIRect>();
		// With both anchors on the same point the rect does not stretch, so sizeDelta is its full
		// size: 400 by 200.
		rect.anchorMin = rect.anchorMax = {.5f, .5f};
		rect.sizeDelta = {400.f, 200.f};
		button.AddComponent<Image>();
		button.AddComponent<Button>().AddListener([] { reports.push_back("clicked"); });
		return button;
	}

	Harness h;
	// These three point into the harness's world, and SetUp fills them for each test.
	GameObject *a = nullptr;
	GameObject *b = nullptr;
	Watcher *watcher = nullptr;
};

} // namespace

TEST_F(PointerTest, FrameStatesOfAPressAHoldAndARelease)
{
	h.Step();
	watcher->frames.clear();
	// The point lies outside both areas and the contact circle. Press takes one frame, the move
	// two, the release one and the plain step one: five strings.
	h.PressWorld({0.f, 5.f});
	h.MoveWorld({1.f, 5.f}, 2);
	h.ReleaseWorld({1.f, 5.f});
	h.Step();
	EXPECT_EQ(watcher->frames, (std::vector<std::string>{"PH-p", "-H--", "-H--", "--R-", "----"}));

	// A tap inside one frame is pressed and released in that frame.
	watcher->frames.clear();
	// Input is called directly here because the harness helpers would run a frame between down and
	// up. Held is already false when Update looks.
	h.GetInput().PointerDown({10.f, 10.f});
	h.GetInput().PointerUp({10.f, 10.f});
	h.Step();
	EXPECT_EQ(watcher->frames, (std::vector<std::string>{"P-Rp"}));
}

TEST_F(PointerTest, EnterOverAndLeaveAcrossTwoObjectsSkippingTheContactLayer)
{
	// The first frame reports both enter and over. The second frame at the same place reports over
	// alone.
	h.PressWorld(Harness::Pos(*a));
	h.MoveWorld(Harness::Pos(*a));
	// Between the two: only A's contact circle (layer 2) lies under it.
	h.MoveWorld({-1.5f, 0.f});
	h.MoveWorld(Harness::Pos(*b));
	h.ReleaseWorld(Harness::Pos(*b));
	// B still gets an over in the release frame. Its exit comes one frame later, because a lifted
	// pointer is over nothing.
	h.Step();
	EXPECT_EQ(reports, (std::vector<std::string>{"A enter", "A over", "A over", "A exit", "B enter", "B over",
						   "B over", "B exit"}));
}

TEST_F(PointerTest, APressOnAButtonGoesToTheButtonOnly)
{
	GameObject &button = Menu();
	// Put area B right under the button's centre.
	Vec2 centre = button.Get<UIRect>().ScreenRect().Center();
	// Without an area under the button the test would pass even if presses went through to the
	// world.
	b->SetPosition(Vec3(Camera::Main(h.GetWorld())->ScreenToWorld(centre)));
	h.Step();
	watcher->frames.clear();

	// Takes two frames. The raw press shows in the first, and the world sees neither that nor the
	// release.
	h.ClickButton("Play");
	EXPECT_EQ(reports, (std::vector<std::string>{"clicked"})) << "no pointer report for the area under the button";
	EXPECT_EQ(watcher->frames, (std::vector<std::string>{"---p", "----"})) << "the world never saw the press";

	// A press that leaves the button before the release does not click;
	// its press bindings ran when it landed.
	reports.clear();
	GameObject &pressTarget = h.GetWorld().CreateObject("PressTarget");
	pressTarget.AddComponent<Reporter>();
	// The binding names object, class and method, and must be added before the press because it
	// runs as the press lands.
	button.Get<Button>().onPress.push_back({&pressTarget, Reporter::ClassName, "Pressed", {}});
	h.PressScreen(centre);
	EXPECT_EQ(reports, (std::vector<std::string>{"pressed"})) << "the press reaches the button as it lands";
	h.MoveWorld({-9.f, -9.f});
	h.ReleaseWorld({-9.f, -9.f});
	EXPECT_EQ(reports, (std::vector<std::string>{"pressed"}));
}

TEST_F(PointerTest, ClickButtonRefusesAButtonThatIsNotOnTop)
{
	GameObject &button = Menu();
	// Made after the button under the same parent, so it lies on top. It stretches over the whole
	// canvas and has an image but no button, which is enough to block the click.
	GameObject &cover = h.GetWorld().CreateObject("Cover", button.Parent());
	UIRect &rect = cover.AddComponent<UIRect>();
	rect.anchorMin = {0.f, 0.f};
	rect.anchorMax = {1.f, 1.f};
	cover.AddComponent<Image>();
	try
	{
		h.ClickButton("Play");
		FAIL() << "a covered button cannot be clicked";
	}
	catch(const GameError &error)
	{
		EXPECT_STREQ(error.what(), "\"Canvas/Play\" is not the topmost button at its centre (\"Canvas/Cover\" is)");
	}
	EXPECT_THROW(h.ClickButton("Nope"), GameError);
}

TEST_F(PointerTest, KeysArePressedForOneFrame)
{
	int presses = 0;
	h.GetInput().KeyDown(Key::Back);
	h.Step();
	presses += h.GetInput().KeyPressed(Key::Back);
	EXPECT_TRUE(h.GetInput().KeyHeld(Key::Back));
	h.Step();
	// Adds 0: the key is still down, but its press belonged to the previous frame.
	presses += h.GetInput().KeyPressed(Key::Back);
	// Takes effect in the next step, where released is true and held is already false.
	h.GetInput().KeyUp(Key::Back);
	h.Step();
	EXPECT_TRUE(h.GetInput().KeyReleased(Key::Back));
	EXPECT_FALSE(h.GetInput().KeyHeld(Key::Back));
	EXPECT_EQ(presses, 1);
}
