#include "engine/render/Camera.h"

#include "engine/core/World.h"
#include "engine/render/Screen.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace engine {

namespace {

// Cameras that are active and enabled, in every world. Main runs every frame
// (input, the backend, labels placed over the map), so it must not walk
// thousands of soldiers to find the one or two cameras.
std::vector<Camera *> &LiveCameras()
{
	static std::vector<Camera *> cameras;
	return cameras;
}

void Forget(Camera *camera)
{
	auto &cameras = LiveCameras();
	cameras.erase(std::remove(cameras.begin(), cameras.end(), camera), cameras.end());
}

// Sibling indices from the root down, so that comparing two lists
// lexicographically compares depth-first order.
void PathOf(const GameObject &object, std::vector<int> &out)
{
	out.clear();
	for(const GameObject *at = &object; at; at = at->Parent())
		out.push_back(at->SiblingIndex());
	std::reverse(out.begin(), out.end());
}

bool HierarchyBefore(const GameObject &a, const GameObject &b)
{
	std::vector<int> pathA;
	std::vector<int> pathB;
	PathOf(a, pathA);
	PathOf(b, pathB);
	return pathA < pathB;
}

} // namespace

void Camera::Describe(ClassBuilder<Camera> &b)
{
	b.Field("orthographicSize", &Camera::orthographicSize).Field("backgroundColor", &Camera::backgroundColor);
}

Camera::~Camera()
{
	// OnDisable normally ran already; this covers a camera torn down without it.
	Forget(this);
}

void Camera::OnEnable()
{
	Forget(this);
	LiveCameras().push_back(this);
}

void Camera::OnDisable()
{
	Forget(this);
}

float Camera::UnitsPerPixel(const Screen &screen) const
{
	// Checked before the message is built: the pointer asks every frame.
	if(!std::isfinite(orthographicSize) || orthographicSize <= 0.f)
		throw GameError("camera " + LogName() + ": orthographicSize must be above 0, is " + std::to_string(orthographicSize));
	return 2.f * orthographicSize / static_cast<float>(screen.height);
}

Vec2 Camera::ScreenToWorld(Vec2 screenPixels) const
{
	const Screen &screen = Screen::Of(GetWorld());
	float unit = UnitsPerPixel(screen);
	Vec2 centre = Owner().Position().XY();
	return {centre.x + (screenPixels.x - .5f * static_cast<float>(screen.width)) * unit,
		centre.y - (screenPixels.y - .5f * static_cast<float>(screen.height)) * unit};
}

Vec2 Camera::WorldToScreen(Vec2 world) const
{
	const Screen &screen = Screen::Of(GetWorld());
	float unit = UnitsPerPixel(screen);
	Vec2 centre = Owner().Position().XY();
	return {.5f * static_cast<float>(screen.width) + (world.x - centre.x) / unit,
		.5f * static_cast<float>(screen.height) - (world.y - centre.y) / unit};
}

float Camera::PixelsPerUnit() const
{
	return 1.f / UnitsPerPixel(Screen::Of(GetWorld()));
}

Rect Camera::ViewRect() const
{
	const Screen &screen = Screen::Of(GetWorld());
	float unit = UnitsPerPixel(screen);
	Vec2 half{.5f * static_cast<float>(screen.width) * unit, orthographicSize};
	Vec2 centre = Owner().Position().XY();
	return {centre - half, centre + half};
}

Camera *Camera::Main(const World &world)
{
	Camera *best = nullptr;
	bool bestTagged = false;
	for(Camera *camera : LiveCameras())
	{
		if(&camera->GetWorld() != &world || !Shown(*camera))
			continue;
		bool tagged = camera->Owner().CompareTag("MainCamera");
		if(!best || (tagged && !bestTagged)
				|| (tagged == bestTagged && HierarchyBefore(camera->Owner(), best->Owner())))
		{
			best = camera;
			bestTagged = tagged;
		}
	}
	return best;
}

} // namespace engine
