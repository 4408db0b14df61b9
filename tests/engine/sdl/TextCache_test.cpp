// Text lines as cached textures: keyed by text, height and weight, bounded
// with the least recently drawn going first; and where the font comes from.
#include "engine/backends/sdl/SdlTextCache.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

using namespace engine;

namespace {

// Draws into a 64 x 64 surface in memory through SDL's software renderer, so these tests need no
// window. Each test holds its cache as a local, which is gone before the renderer is destroyed.
class TextCache : public ::testing::Test {
protected:
	TextCache()
	{
		surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
		renderer = SDL_CreateSoftwareRenderer(surface);
	}
	~TextCache() override
	{
		// The renderer goes first because it draws into the surface.
		SDL_DestroyRenderer(renderer);
		SDL_FreeSurface(surface);
	}

	std::unique_ptr<SdlTextCache> Cache(std::size_t capacity)
	{
		auto cache = std::make_unique<SdlTextCache>(*renderer, std::string{}, capacity);
		// ASSERT needs a function returning void, so this only records the failure; each test
		// asserts the font again before it uses a line.
		EXPECT_TRUE(cache->HasFont()) << "no font: install fonts-wqy-zenhei or set MARCH_FONT";
		return cache;
	}

	SDL_Surface *surface = nullptr;
	SDL_Renderer *renderer = nullptr;
};

TEST_F(TextCache, KeysLinesByTextHeightAndWeight)
{
	auto cache = Cache(16);
	ASSERT_TRUE(cache->HasFont());
	const SdlTextCache::Line *plain = cache->Get("关卡 1", 20, false);
	ASSERT_NE(plain, nullptr);
	EXPECT_GT(plain->width, plain->height);
	EXPECT_NEAR(plain->height, 20, 2) << "a line is about as tall as asked";

	// The same pointer and an unchanged render count show that the line was reused.
	EXPECT_EQ(cache->Get("关卡 1", 20, false), plain);
	EXPECT_EQ(cache->Rendered(), 1u);
	cache->Get("关卡 1", 40, false);
	cache->Get("关卡 1", 20, true);
	cache->Get("关卡 2", 20, false);
	// Each of the three calls above changed one part of the key, so each rendered anew: 1 + 3 = 4.
	EXPECT_EQ(cache->Rendered(), 4u);
	EXPECT_EQ(cache->Size(), 4u);
	EXPECT_EQ(cache->Get("", 20, false), nullptr) << "nothing to draw";
}

TEST_F(TextCache, DropsTheLeastRecentlyDrawnPastItsBound)
{
	auto cache = Cache(3);
	ASSERT_TRUE(cache->HasFont());
	for(const char *text : {"a", "b", "c"})
		cache->Get(text, 20, false);
	// Moves "a" to the most recent place, leaving the order b, c, a; "d" then pushes out "b".
	cache->Get("a", 20, false);
	EXPECT_EQ(cache->Rendered(), 3u);

	cache->Get("d", 20, false);
	EXPECT_EQ(cache->Size(), 3u);
	EXPECT_EQ(cache->Rendered(), 4u);
	cache->Get("a", 20, false);
	EXPECT_EQ(cache->Rendered(), 4u) << "drawn recently, so kept";
	cache->Get("b", 20, false);
	// Rendered counts every rendering so far, while Size counts the lines held, so a dropped line
	// that returns raises only the first.
	EXPECT_EQ(cache->Rendered(), 5u) << "the oldest, so dropped";
}

TEST_F(TextCache, HeightsAreKeptToTheLargestLine)
{
	auto cache = Cache(4);
	ASSERT_TRUE(cache->HasFont());
	const SdlTextCache::Line *huge = cache->Get("1", 5000, false);
	ASSERT_NE(huge, nullptr);
	// The few extra pixels allow for a font whose line is slightly taller than the height asked
	// for.
	EXPECT_LE(huge->height, SdlTextCache::LargestHeight + 8);
	EXPECT_EQ(cache->Get("1", 0, false), cache->Get("1", -3, false)) << "both become one pixel";
}

TEST(FindFont, SettingThenEnvironmentThenFontconfig)
{
	const char *saved = std::getenv("MARCH_FONT");
	// Copied because changing the environment can invalidate the pointer getenv returned.
	std::string restore = saved ? saved : "";

	setenv("MARCH_FONT", "/fonts/from_environment.ttf", 1);
	EXPECT_EQ(SdlTextCache::FindFont("/fonts/from_setting.ttf"), "/fonts/from_setting.ttf");
	EXPECT_EQ(SdlTextCache::FindFont(""), "/fonts/from_environment.ttf");
	unsetenv("MARCH_FONT");
	std::string found = SdlTextCache::FindFont("");
	EXPECT_NE(found.find("wqy-zenhei"), std::string::npos) << "fontconfig gave \"" << found << "\"";

	// Puts the variable back for later tests in this process; if it was not set before, it stays
	// unset.
	if(saved)
		setenv("MARCH_FONT", restore.c_str(), 1);
}

} // namespace
