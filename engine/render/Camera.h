#pragma once
// The orthographic view of the map. The camera's object position is the
// centre of the view; orthographicSize is half the visible height in world
// units, and the visible width follows the screen's aspect (the world's
// Screen service), so a wider phone sees more of the map sideways rather
// than a squashed map.
//
//   auto &camera = world.CreateObject("Main Camera").AddComponent<engine::Camera>();
//   camera.Owner().SetTag("MainCamera");
//   engine::Vec2 tapped = camera.ScreenToWorld(input.PointerPosition());
//
// Screen pixels have the origin at the top-left and y down; world y is up.
// The camera's own rotation and scale are not applied: the map never turns.

#include "engine/core/GameObject.h"
#include "engine/render/RenderTypes.h"

namespace engine {

struct Screen;

class Camera : public Component {
public:
	static constexpr const char *ClassName = "Camera";
	static void Describe(ClassBuilder<Camera> &b);

	Camera() = default;
	Camera(const Camera &other) = default;
	~Camera() override;

	/// Half the visible height in world units, e.g. 5.
	float orthographicSize = 5.f;
	/// What the backend clears the screen to.
	Color backgroundColor{0.f, 0.f, 0.f, 1.f};

	/// Screen pixels (origin top-left, y down) to a world point.
	Vec2 ScreenToWorld(Vec2 screenPixels) const;
	/// A world point to screen pixels (origin top-left, y down).
	Vec2 WorldToScreen(Vec2 world) const;
	/// Screen pixels per world unit: screen height / (2 orthographicSize).
	float PixelsPerUnit() const;
	/// The part of the world that is in view, in world units.
	Rect ViewRect() const;

	/// The first active, enabled camera (hierarchy order) whose object is
	/// tagged "MainCamera", else the first active, enabled camera; null when
	/// there is none. A camera counts from its OnEnable, so one built in a
	/// scene load counts once the scene has woken.
	static Camera *Main(const World &world);

protected:
	void OnEnable() override;
	void OnDisable() override;

private:
	/// World units per screen pixel, checked.
	float UnitsPerPixel(const Screen &screen) const;
};

} // namespace engine
