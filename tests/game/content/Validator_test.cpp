// The validator on the committed content.
#include "game/framework/ContentValidator.h"
#include "game/framework/RegisterGame.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

const std::filesystem::path Content = std::filesystem::path(MARCH_SOURCE_DIR) / "content";

TEST(Validator, CommittedContentIsSound)
{
	RegisterGameClasses();
	std::vector<std::string> problems = ValidateContent(Content);
	// ADD_FAILURE is not fatal, so one run reports every problem in the list, and the test passes
	// when the list is empty.
	for(const std::string &problem : problems)
		ADD_FAILURE() << problem;
}

} // namespace
