// Objects, transforms, copies, handles and scene loads.
#include "engine/core/World.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Carries one reference of each kind that a copy must treat differently, and counts its wakes.
class Holder : public Component {
public:
	static constexpr const char *ClassName = "Holder";
	static void Describe(ClassBuilder<Holder> &b)
	{
		// The copy test expects Instantiate to carry these registered fields over.
		b.Field("inside", &Holder::inside).Field("outside", &Holder::outside).Field("peer", &Holder::peer);
	}
	Ref<GameObject> inside;
	Ref<GameObject> outside;
	Ref<Holder> peer;
	int awakes = 0;

protected:
	void Awake() override { ++awakes; }
};

// Holds a static handle to the latest instance to wake. Awake overwrites it without a check, so a
// second instance that woke would show up in both the handle and the counter.
class Single : public Component {
public:
	static constexpr const char *ClassName = "Single";
	static void Describe(ClassBuilder<Single> &) {}
	static inline Ref<Single> Instante;
	static inline int created = 0;

protected:
	void Awake() override
	{
		Instante = this;
		++created;
	}
};

// Asks for a reload in the middle of Update, then records that the load is pending while the old
// scene can still be found.
class Requester : public Component {
public:
	static constexpr const char *ClassName = "Requester";
	static void Describe(ClassBuilder<Requester> &) {}
	static inline bool sawOldSceneAfterRequest = false;

protected:
	void Update() override
	{
		GetWorld().ReloadScene();
		sawOldSceneAfterRequest = GetWorld().LoadPending() && GetWorld().Find("old") != nullptr;
	}
};

// Rotation brings rounding errors, so exact comparison would fail.
void ExpectNear(Vec3 actual, Vec3 expected)
{
	EXPECT_NEAR(actual.x, expected.x, 1e-4f);
	EXPECT_NEAR(actual.y, expected.y, 1e-4f);
	EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

} // namespace

TEST(Transform, WorldPositionComposesThroughRotatedScaledParents)
{
	World world;
	GameObject &parent = world.CreateObject("parent");
	parent.SetLocalPosition({10.f, 0.f, 1.f});
	parent.SetLocalRotation(90.f);
	parent.SetLocalScale({2.f, 2.f, 1.f});
	GameObject &child = world.CreateObject("child", &parent);
	child.SetLocalPosition({1.f, 0.f, 2.f});
	// The local (1, 0, 2) is scaled to (2, 0, 2), turned by 90 degrees to (0, 2, 2), then moved by
	// (10, 0, 1) to (10, 2, 3).
	ExpectNear(child.Position(), {10.f, 2.f, 3.f});
	EXPECT_FLOAT_EQ(child.Rotation(), 90.f);

	child.SetPosition({0.f, 0.f, 0.f});
	// The same steps undone: subtracting the parent gives (-10, 0, -1), turning back gives (0, 10,
	// -1), and dividing by the scale gives (0, 5, -1).
	ExpectNear(child.LocalPosition(), {0.f, 5.f, -1.f});
	ExpectNear(child.Position(), {0.f, 0.f, 0.f});
}

TEST(Transform, ReparentingKeepsTheWorldPlacementUnlessAskedNot)
{
	World world;
	GameObject &a = world.CreateObject("a");
	a.SetLocalPosition({3.f, 4.f, 0.f});
	a.SetLocalScale({2.f, 2.f, 1.f});
	GameObject &b = world.CreateObject("b");
	b.SetLocalPosition({-1.f, 1.f, 0.f});
	b.SetLocalRotation(30.f);

	// The world placement is kept by default, so the local values change: under a parent scaled by
	// 2, b's local scale becomes 0.5.
	b.SetParent(&a);
	ExpectNear(b.Position(), {-1.f, 1.f, 0.f});
	EXPECT_NEAR(b.Rotation(), 30.f, 1e-4f);
	ExpectNear(b.LossyScale(), {1.f, 1.f, 1.f});

	// With false the local values are kept and the object moves. b's local position under a was
	// (-2, -1.5, 0), and that is now its world position.
	b.SetParent(nullptr, false);
	ExpectNear(b.Position(), b.LocalPosition());
	EXPECT_THROW(a.SetParent(&a), GameError);
}

TEST(Hierarchy, ChildrenKeepOrderAndPathsFindThem)
{
	World world;
	GameObject &root = world.CreateObject("Canvas");
	GameObject &panel = world.CreateObject("Panel", &root);
	GameObject &first = world.CreateObject("First", &panel);
	GameObject &second = world.CreateObject("Second", &panel);
	EXPECT_EQ(&panel.Child(1), &second);
	EXPECT_THROW(panel.Child(2), GameError);
	second.SetSiblingIndex(0);
	EXPECT_EQ(&panel.Child(0), &second);
	EXPECT_EQ(first.SiblingIndex(), 1);
	EXPECT_EQ(world.Find("Canvas/Panel/First"), &first);
	// A bare name finds an object at any depth, while a name with slashes is followed as a path.
	EXPECT_EQ(world.Find("Second"), &second);
	EXPECT_EQ(world.Find("Canvas/Nope"), nullptr);
	EXPECT_EQ(first.Path(), "Canvas/Panel/First");
	EXPECT_THROW(first.SetLayer(32), GameError);
}

TEST(Instantiate, CopiesTheTreeAndRemapsReferencesInsideIt)
{
	World world;
	GameObject &elsewhere = world.CreateObject("elsewhere");
	GameObject &prefab = world.CreateTemplate("soldier");
	prefab.SetTag("Soldier");
	prefab.SetLayer(10);
	GameObject &body = world.CreateObject("body", &prefab);
	Holder &rootHolder = prefab.AddComponent<Holder>();
	Holder &bodyHolder = body.AddComponent<Holder>();
	// One case each: an object inside the copied tree, an object outside it, and a component
	// inside it. The first and last must point into the copy; the middle one must stay as it is.
	rootHolder.inside = &body;
	rootHolder.outside = &elsewhere;
	rootHolder.peer = &bodyHolder;
	EXPECT_EQ(rootHolder.awakes, 0) << "templates never wake";

	GameObject &parent = world.CreateObject("parent");
	parent.SetLocalPosition({1.f, 1.f, 0.f});
	// The position is in world space. With the parent at (1, 1, 0), the copy's local position is
	// (4, 5, 0).
	GameObject &copy = world.Instantiate(prefab, {5.f, 6.f, 0.f}, &parent);
	Holder &copied = copy.Get<Holder>();
	EXPECT_EQ(copy.Parent(), &parent);
	ExpectNear(copy.Position(), {5.f, 6.f, 0.f});
	EXPECT_EQ(copy.Tag(), "Soldier");
	EXPECT_EQ(copy.Layer(), 10);
	EXPECT_EQ(copied.inside.Get(), &copy.Child(0));
	EXPECT_EQ(copied.outside.Get(), &elsewhere);
	EXPECT_EQ(copied.peer.Get(), copy.Child(0).TryGet<Holder>());
	EXPECT_EQ(copied.awakes, 1);
	// Remapping must change the copy alone and leave the template's own references as they were.
	EXPECT_EQ(rootHolder.inside.Get(), &body);
}

TEST(Handles, ReadAsAbsentOnceTheTargetIsGoneAndNeverReachANewcomer)
{
	World world;
	GameObject &object = world.CreateObject("a");
	Holder &holder = object.AddComponent<Holder>();
	Ref<GameObject> objectRef = &object;
	Ref<Holder> holderRef = &holder;
	Ref<Component> asBase = holderRef;
	// Outside a frame too, Destroy only marks the object. The handles go absent at the end of the
	// next Step.
	world.Destroy(object);
	EXPECT_TRUE(objectRef);
	world.Step(0.01f);
	EXPECT_FALSE(objectRef);
	EXPECT_FALSE(holderRef);
	EXPECT_FALSE(asBase);
	// Reading through an absent handle throws instead of giving a dangling reference.
	EXPECT_THROW(*objectRef, GameError);
	// The freed slots are reused by new objects; old handles stay absent.
	for(int i = 0; i < 4; ++i)
		world.CreateObject("new").AddComponent<Holder>();
	EXPECT_FALSE(objectRef);
	EXPECT_FALSE(holderRef);
}

TEST(SceneLoad, ReloadRebuildsTheSceneKeepsKeptObjectsAndDropsASecondSingleInstance)
{
	World world;
	// The counter is static and outlives any world, so it must be reset here.
	Single::created = 0;
	int builds = 0;
	// The world keeps this function and runs it again on reload, so the captured counter must live
	// as long as reloads can happen.
	world.LoadScene([&](World &w) {
		++builds;
		w.CreateObject("level").AddComponent<Holder>();
		GameObject &music = w.CreateObject("Music");
		music.AddComponent<Single>();
		w.KeepAcrossLoads(music);
	});
	Ref<GameObject> level = world.Find("level");
	Ref<GameObject> music = world.Find("Music");
	EXPECT_EQ(Single::created, 1);
	EXPECT_EQ(Single::Instante.Get(), music->TryGet<Single>());

	// Between frames the reload happens inside the call, so its results can be checked at once.
	// The builder makes a second "Music" beside the kept one.
	world.ReloadScene();
	EXPECT_EQ(builds, 2);
	EXPECT_FALSE(level);
	EXPECT_TRUE(world.Find("level"));
	EXPECT_TRUE(music);
	EXPECT_EQ(Single::created, 1) << "the newcomer never woke";
	EXPECT_EQ(Single::Instante.Get(), music->TryGet<Single>());
	// Lets a frame end before counting, so an object marked for destruction is no longer among the
	// roots.
	world.Step(0.01f);
	int musicCount = 0;
	for(const auto &root : world.Roots())
		musicCount += root->Name() == "Music";
	EXPECT_EQ(musicCount, 1);
}

TEST(SceneLoad, ALoadRequestedDuringAFrameHappensAtItsEnd)
{
	World world;
	int builds = 0;
	world.LoadScene([&](World &w) {
		// The counter is already 1 at the next test during the first build, so only "old" gets a
		// Requester. The rebuilt scene has none, or it would reload every frame.
		GameObject &object = w.CreateObject(builds++ == 0 ? "old" : "new");
		if(builds == 1)
			object.AddComponent<Requester>();
	});
	world.Step(0.01f);
	EXPECT_TRUE(Requester::sawOldSceneAfterRequest);
	EXPECT_EQ(world.Find("old"), nullptr);
	EXPECT_NE(world.Find("new"), nullptr);
}

TEST(RandomNumbers, SeededSequencesRepeatAndStayInRange)
{
	Random a(42);
	Random b(42);
	std::vector<int> counts(6);
	for(int i = 0; i < 6000; ++i)
	{
		// The upper bound is excluded: six values, 10 to 15.
		int value = a.Range(10, 16);
		ASSERT_EQ(value, b.Range(10, 16));
		ASSERT_GE(value, 10);
		ASSERT_LT(value, 16);
		++counts[value - 10];
		Vec3 p = a.InsideUnitSphere();
		// b must draw here as well, or the two sequences fall out of step and the next comparison
		// fails.
		b.InsideUnitSphere();
		ASSERT_LE(p.LengthSquared(), 1.f);
	}
	// 6000 draws over six values average 1000 each. 850 leaves room for chance, and the fixed seed
	// makes the result repeatable.
	for(int count : counts)
		EXPECT_GT(count, 850) << "roughly uniform";
	// An empty range gives its lower bound instead of failing.
	EXPECT_EQ(a.Range(5, 5), 5);
	Random c(43);
	EXPECT_NE(Random(42).Next(), c.Next());
}
