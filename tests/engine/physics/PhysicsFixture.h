#pragma once
// Shared by the physics tests: a world with a Physics service, circles made
// in code, and a recorder that writes every OnTriggerEnter to a journal as
// "self>other" (object names).

#include "engine/core/World.h"
#include "engine/physics/Physics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace physics_test {

inline std::vector<std::string> journal;

class TriggerLog : public engine::Component {
public:
	static constexpr const char *ClassName = "PhysicsTestTriggerLog";
	static void Describe(engine::ClassBuilder<TriggerLog> &) {}

	void OnTriggerEnter(engine::Component &otherShape) override
	{
		journal.push_back(Owner().Name() + ">" + otherShape.Owner().Name());
	}
};

class PhysicsWorld : public ::testing::Test {
protected:
	PhysicsWorld()
	{
		journal.clear();
		world.AddSystem(physics);
		world.SetService<engine::Physics>(&physics);
	}

	/// An object at pos with a CircleShape of the radius and a TriggerLog.
	engine::GameObject &Circle(const std::string &name, engine::Vec2 pos, float radius, int layer = 0)
	{
		engine::GameObject &object = world.CreateObject(name);
		object.SetLocalPosition({pos.x, pos.y, 0.f});
		object.SetLayer(layer);
		object.AddComponent<engine::CircleShape>().radius = radius;
		object.AddComponent<TriggerLog>();
		return object;
	}

	static engine::CircleShape &Shape(engine::GameObject &object) { return object.Get<engine::CircleShape>(); }

	static void MoveTo(engine::GameObject &object, engine::Vec2 pos) { object.SetLocalPosition({pos.x, pos.y, 0.f}); }

	/// One frame of one fixed step; returns what the journal got in it.
	std::vector<std::string> Step()
	{
		journal.clear();
		world.Step(0.02f);
		return journal;
	}

	// Declared before the world so that it outlives the world's objects.
	engine::Physics physics;
	engine::World world;
};

using Lines = std::vector<std::string>;

} // namespace physics_test
