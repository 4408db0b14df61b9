// The orthographic camera: screen pixels (top-left, y down) to world units
// (y up) and back, and which camera counts as the main one.
#include "RenderFixture.h"

#include "engine/render/Camera.h"

#include <gmock/gmock.h>

using namespace engine;
using render_test::ExpectNear;
using render_test::RenderWorld;
using ::testing::HasSubstr;

namespace {

// A row describes one point twice, as pixel and as world, so it serves both directions. In
// "landscape, large view" the half width is 10 * 1920 / 1080 = 17.7778. Pixel x 480 is a quarter
// of the way across, giving 3 - 17.7778 + 8.8889 = -5.8889, and pixel y 810 is three quarters
// down, giving -2 + 10 - 15 = -7.
struct ViewCase {
	const char *name;
	float orthographicSize;
	int width;
	int height;
	Vec3 camera;
	Vec2 pixel;
	Vec2 world;
};

// Expected points worked by hand: half height = size, half width = size *
// width / height, y flips.
const ViewCase viewCases[] = {
	{"portrait, centre", 5.f, 1080, 1920, {0.f, 0.f}, {540.f, 960.f}, {0.f, 0.f}},
	{"portrait, top-left corner", 5.f, 1080, 1920, {0.f, 0.f}, {0.f, 0.f}, {-2.8125f, 5.f}},
	{"portrait, bottom-right corner", 5.f, 1080, 1920, {0.f, 0.f}, {1080.f, 1920.f}, {2.8125f, -5.f}},
	{"moved camera, its z ignored", 5.f, 1080, 1920, {4.f, -3.f, -10.f}, {0.f, 1920.f}, {1.1875f, -8.f}},
	{"tall 9:20 phone, top-right", 6.f, 1080, 2400, {0.f, 0.f}, {1080.f, 0.f}, {2.7f, 6.f}},
	{"landscape, large view", 10.f, 1920, 1080, {3.f, -2.f}, {480.f, 810.f}, {-5.888889f, -7.f}},
	{"landscape, top-left corner", 10.f, 1920, 1080, {3.f, -2.f}, {0.f, 0.f}, {-14.777778f, 8.f}},
	{"square screen", 2.5f, 800, 800, {10.f, 10.f}, {200.f, 600.f}, {8.75f, 8.75f}},
};

class CameraView : public RenderWorld {
protected:
	// The default tag leaves a camera out of the tagged choice, so Main can reach it only as a
	// fallback.
	Camera &MakeCamera(const std::string &name, const std::string &tag = "Untagged", GameObject *parent = nullptr)
	{
		GameObject &object = world.CreateObject(name, parent);
		object.SetTag(tag);
		return object.AddComponent<Camera>();
	}
};

TEST_F(CameraView, ScreenAndWorldPointsMapBothWays)
{
	Camera &camera = MakeCamera("Main Camera");
	for(const ViewCase &test : viewCases)
	{
		SCOPED_TRACE(test.name);
		// One camera serves every row while the screen, size and position change beneath it, so a
		// mapping kept from an earlier row would fail here.
		screen = {test.width, test.height};
		camera.orthographicSize = test.orthographicSize;
		camera.Owner().SetPosition(test.camera);
		ExpectNear(camera.ScreenToWorld(test.pixel), test.world);
		// Pixel values run up to 2400, where neighbouring floats are about 0.00024 apart, so the
		// tolerance is given in pixels and leaves room for rounding.
		ExpectNear(camera.WorldToScreen(test.world), test.pixel, 2e-3f);
		// A point away from the corners, 30% across and 80% down, checks that the two mappings
		// undo each other without relying on the table.
		Vec2 other{0.3f * static_cast<float>(test.width), 0.8f * static_cast<float>(test.height)};
		ExpectNear(camera.WorldToScreen(camera.ScreenToWorld(other)), other, 2e-3f);
	}
}

TEST_F(CameraView, ViewRectCoversTheScreen)
{
	Camera &camera = MakeCamera("Main Camera");
	camera.Owner().SetPosition({1.f, 2.f, 0.f});
	// 1920 pixels cover a height of 2 * 5 units, which gives 192 pixels per unit.
	EXPECT_FLOAT_EQ(camera.PixelsPerUnit(), 192.f);
	Rect view = camera.ViewRect();
	// World y points up, so the rectangle's minimum is the bottom-left of the screen, pixel (0,
	// 1920). With the camera at (1, 2) that is 1 - 2.8125 = -1.8125 and 2 - 5 = -3.
	ExpectNear(view.min, camera.ScreenToWorld({0.f, 1920.f}));
	ExpectNear(view.max, camera.ScreenToWorld({1080.f, 0.f}));
	ExpectNear(view.min, {-1.8125f, -3.f});
}

TEST_F(CameraView, BadViewsFailWithTheirCause)
{
	Camera &camera = MakeCamera("Main Camera");
	camera.orthographicSize = 0.f;
	try
	{
		camera.ScreenToWorld({1.f, 1.f});
		FAIL() << "a zero orthographicSize was accepted";
	}
	catch(const GameError &error)
	{
		EXPECT_THAT(error.what(), HasSubstr("orthographicSize"));
		EXPECT_THAT(error.what(), HasSubstr("Main Camera"));
	}
	// The size is made valid again so that the screen is the sole cause of the second error.
	camera.orthographicSize = 5.f;
	screen = {1080, 0};
	try
	{
		camera.WorldToScreen({1.f, 1.f});
		FAIL() << "a screen without area was accepted";
	}
	catch(const GameError &error)
	{
		EXPECT_THAT(error.what(), HasSubstr("1080x0"));
	}
}

TEST(CameraWithoutScreen, NamesTheMissingService)
{
	// A bare World is used instead of the fixture, because the fixture's cameras already have a
	// screen to work with.
	World world;
	Camera &camera = world.CreateObject("Main Camera").AddComponent<Camera>();
	try
	{
		camera.ScreenToWorld({0.f, 0.f});
		FAIL() << "no Screen service, and no error";
	}
	catch(const GameError &error)
	{
		EXPECT_THAT(error.what(), HasSubstr("Screen"));
	}
}

TEST_F(CameraView, MainPrefersTheTaggedCameraInHierarchyOrder)
{
	GameObject &first = world.CreateObject("First");
	world.CreateObject("Second");
	Camera &plain = MakeCamera("Plain");
	// This camera is created before the other tagged one but sits under Second, which comes after
	// First. A search in creation order would pick it wrongly.
	Camera &taggedLater = MakeCamera("Tagged", "MainCamera", world.Find("Second"));
	// Added last, but earlier in the hierarchy than the other tagged one.
	Camera &taggedEarlier = MakeCamera("Tagged", "MainCamera", &first);
	EXPECT_EQ(Camera::Main(world), &taggedEarlier);

	taggedEarlier.SetEnabled(false);
	EXPECT_EQ(Camera::Main(world), &taggedLater);
	// Switching off the parent is enough to rule the camera out, although its own object and
	// component stay on.
	taggedLater.Owner().Parent()->SetActive(false);
	EXPECT_EQ(Camera::Main(world), &plain) << "no tagged camera is shown, so the first active one";
	plain.SetEnabled(false);
	EXPECT_EQ(Camera::Main(world), nullptr);

	taggedEarlier.SetEnabled(true);
	EXPECT_EQ(Camera::Main(world), &taggedEarlier);
	// Second is still inactive and Plain still disabled, so destroying this camera leaves no
	// candidate, and Main must not return the dead one.
	world.Destroy(taggedEarlier.Owner());
	world.Flush();
	EXPECT_EQ(Camera::Main(world), nullptr);
}

TEST_F(CameraView, MainFallsBackToTheFirstActiveCamera)
{
	world.CreateObject("Holder");
	Camera &later = MakeCamera("Later");
	// Created after Later but placed under Holder, which precedes it, so the fallback follows the
	// hierarchy too.
	Camera &earlier = MakeCamera("Earlier", "Untagged", world.Find("Holder"));
	EXPECT_EQ(Camera::Main(world), &earlier);
	earlier.Owner().SetActive(false);
	EXPECT_EQ(Camera::Main(world), &later);
}

TEST_F(CameraView, MainOnlyLooksInItsOwnWorld)
{
	World other;
	other.CreateObject("Elsewhere").AddComponent<Camera>();
	EXPECT_EQ(Camera::Main(world), nullptr);
	Camera &own = MakeCamera("Here");
	EXPECT_EQ(Camera::Main(world), &own);
}

TEST_F(CameraView, TemplatesHaveNoMainCamera)
{
	GameObject &prefab = world.CreateTemplate("CameraRig");
	// The tag would make this camera the first choice if templates were searched. Its copy, a live
	// object, is found straight away.
	prefab.SetTag("MainCamera");
	prefab.AddComponent<Camera>();
	EXPECT_EQ(Camera::Main(world), nullptr);
	GameObject &copy = world.Instantiate(prefab);
	EXPECT_EQ(Camera::Main(world), copy.TryGet<Camera>());
}

} // namespace
