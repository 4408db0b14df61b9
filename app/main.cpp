// The marchlands program: picks a backend and runs the game loop.
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
	for(int i = 1; i < argc; ++i)
		if(std::strcmp(argv[i], "--version") == 0)
		{
			std::puts("marchlands 0.1.0");
			return 0;
		}
	engine::World world;
	world.Step(1.f / 60.f);
	engine::Log().info("marchlands: engine started headless (frame {})", world.GetTime().frameCount);
	return 0;
}
