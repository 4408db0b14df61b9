// A warm fixed step allocates nothing: the physics reuses its buffers.
//
// This file replaces the program's operator new and delete (malloc and free
// underneath) to count allocations; GCC's mismatch check cannot see that the
// pair belongs together once it inlines them.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
#include "engine/core/World.h"
#include "engine/physics/Physics.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

} // namespace

// Counts every allocation of this test program while counting is on.
void *operator new(std::size_t size)
{
	if(counting.load(std::memory_order_relaxed))
		allocations.fetch_add(1, std::memory_order_relaxed);
	if(void *p = std::malloc(size ? size : 1))
		return p;
	throw std::bad_alloc();
}

void operator delete(void *p) noexcept
{
	std::free(p);
}

void operator delete(void *p, std::size_t) noexcept
{
	std::free(p);
}

using namespace engine;

namespace {

class Tally : public Component {
public:
	static constexpr const char *ClassName = "PhysicsTestTally";
	static void Describe(ClassBuilder<Tally> &) {}
	static inline long enters = 0;
	void OnTriggerEnter(Component &) override { ++enters; }
};

} // namespace

TEST(PhysicsAllocation, AWarmStepAllocatesNothing)
{
	Physics physics;
	World world;
	world.AddSystem(physics);
	world.SetService<Physics>(&physics);
	physics.SetLayersCollide(1, 1, false);
	physics.SetLayersCollide(2, 2, false);
	// Two ranks of 600 soldiers swing through each other and back, past a
	// few areas and a growing-and-shrinking scout circle: the motion repeats
	// every 100 steps, so after one period every buffer has its size.
	std::vector<GameObject *> soldiers;
	std::vector<float> home;
	for(int i = 0; i < 1200; ++i)
	{
		GameObject &o = world.CreateObject("s");
		const float x = static_cast<float>(i % 600) * 0.25f;
		const float y = i < 600 ? -1.f : 1.f;
		o.SetLocalPosition({x, y, 0.f});
		o.SetLayer(i < 600 ? 1 : 2);
		o.AddComponent<CircleShape>().radius = 0.15f;
		o.AddComponent<Tally>();
		soldiers.push_back(&o);
		home.push_back(y);
	}
	for(int i = 0; i < 10; ++i)
	{
		GameObject &area = world.CreateObject("area");
		area.SetLocalPosition({static_cast<float>(i) * 15.f, 0.f, 0.f});
		area.AddComponent<CircleShape>().radius = 1.5f;
	}
	GameObject &scout = world.CreateObject("scout");
	scout.SetLocalPosition({75.f, 0.f, 0.f});
	CircleShape &scoutShape = scout.AddComponent<CircleShape>();

	auto step = [&](int n) {
		const float phase = static_cast<float>(n % 100) / 100.f * 2.f * 3.14159265f;
		for(std::size_t i = 0; i < soldiers.size(); ++i)
		{
			Vec3 p = soldiers[i]->LocalPosition();
			soldiers[i]->SetLocalPosition({p.x, home[i] * std::cos(phase), 0.f});
		}
		scoutShape.radius = 1.f + 5.f * (1.f + std::sin(phase));
		physics.FixedStep(world);
	};
	for(int n = 0; n < 200; ++n)
		step(n);
	const long entersBefore = Tally::enters;
	allocations = 0;
	counting = true;
	for(int n = 200; n < 300; ++n)
		step(n);
	counting = false;
	EXPECT_GT(Tally::enters, entersBefore) << "the ranks should meet";
	EXPECT_EQ(allocations.load(), 0);
}
