/*
 * Loads the scene into a temporary world and runs the checks over it; a load that throws ends the
 * run with that one message as the whole result.
 */
#include "game/framework/ContentValidator.h"

#include "game/framework/ContentChecks.h"
#include "game/framework/ContentSources.h"

#include "engine/content/ContentLoader.h"
#include "engine/physics/Physics.h"

namespace {

const std::string SceneFile = "scene.json";

} // namespace

std::vector<std::string> ValidateContent(const std::filesystem::path &contentDir)
{
	engine::ContentLoader loader(contentDir);
	// Shapes register with the physics when they wake; nothing ever steps.
	engine::Physics physics;
	// Declared after physics and so destroyed before it, which keeps the service pointer valid for
	// the world's whole life.
	engine::World world;
	world.SetService<engine::Physics>(&physics);
	try
	{
		world.LoadScene(loader.Scene(SceneFile));
	}
	catch(const std::exception &error)
	{
		return {error.what()};
	}
	ContentSources sources(loader, SceneFile);
	return ContentChecks(contentDir, world, sources).Run();
}
