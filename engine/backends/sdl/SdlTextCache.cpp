/*
 * Turns lines of text into textures and keeps the most recently used ones. The constructor finds
 * and opens one font; when that fails, font stays null and Get returns null. Get looks a line up
 * by text, height and weight, and on a miss sets the font's size and style, renders in white and
 * drops the line unused for longest if the cache is full. The list holds the textures in order of
 * use, and the map finds their nodes.
 */
#include "engine/backends/sdl/SdlTextCache.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace engine {

namespace {

// The size the font is measured at; large, so rounding does not skew the
// ratio of points to pixels.
constexpr int MeasureSize = 100;

bool IsFile(const std::string &path)
{
	std::error_code error;
	return !path.empty() && std::filesystem::is_regular_file(path, error);
}

// fc-match names its closest match when the wanted font is missing, so the path may be of another
// font; the constructor checks its glyphs.
std::string AskFontconfig()
{
	FILE *pipe = popen("fc-match -f '%{file}' 'WenQuanYi Zen Hei' 2>/dev/null", "r");
	if(!pipe)
		return {};
	std::string path;
	char buffer[512];
	while(std::size_t count = std::fread(buffer, 1, sizeof(buffer), pipe))
		path.append(buffer, count);
	pclose(pipe);
	return path;
}

} // namespace

std::string SdlTextCache::FindFont(const std::string &setting)
{
	// Returned unchecked: a wrong setting leaves text off rather than falling back to the next
	// source.
	if(!setting.empty())
		return setting;
	if(const char *variable = std::getenv("MARCH_FONT"); variable && *variable)
		return variable;
	return AskFontconfig();
}

SdlTextCache::SdlTextCache(SDL_Renderer &renderer, const std::string &fontSetting, std::size_t capacity)
	: renderer(renderer), capacity(std::max<std::size_t>(capacity, 1))
{
	fontPath = FindFont(fontSetting);
	if(fontPath.empty())
	{
		Log().error("text: no font found (no setting, MARCH_FONT unset, fontconfig knows no \"WenQuanYi Zen Hei\"); "
			"no text is drawn");
		return;
	}
	if(!IsFile(fontPath))
	{
		Log().error("text: the font {} does not exist; no text is drawn", fontPath);
		fontPath.clear();
		return;
	}
	ttfStarted = TTF_Init() == 0;
	if(ttfStarted)
		font = TTF_OpenFont(fontPath.c_str(), MeasureSize);
	if(!font)
	{
		Log().error("text: the font {} cannot be opened ({}); no text is drawn", fontPath, TTF_GetError());
		fontPath.clear();
		return;
	}
	pointSize = MeasureSize;
	// A font 125 pixels high at 100 points gives 0.8, so a 20-pixel line is rendered at 16 points.
	pointsPerPixel = static_cast<float>(MeasureSize) / static_cast<float>(std::max(1, TTF_FontHeight(font)));
	// Labels mix scripts; a Latin-only fallback from fontconfig would draw
	// boxes for every CJK character.
	if(!TTF_GlyphIsProvided32(font, U'关'))
		Log().warn("text: the font {} has no CJK glyphs; Chinese text shows as boxes", fontPath);
}

SdlTextCache::~SdlTextCache()
{
	for(Node &node : lines)
		SDL_DestroyTexture(node.line.texture);
	if(font)
		TTF_CloseFont(font);
	if(ttfStarted)
		TTF_Quit();
}

const SdlTextCache::Line *SdlTextCache::Get(std::string_view line, int pixelHeight, bool bold)
{
	if(!font || line.empty())
		return nullptr;
	pixelHeight = std::clamp(pixelHeight, 1, LargestHeight);

	key.assign(line);
	// Without the separator, "a1" at height 2 and "a" at height 12 would both begin with a12 and
	// share a key.
	key += '\x1f';
	key += std::to_string(pixelHeight);
	key += bold ? 'b' : 'r';
	if(auto found = byKey.find(key); found != byKey.end())
	{
		// Splicing keeps the iterator in the map valid.
		lines.splice(lines.begin(), lines, found->second);
		return &found->second->line;
	}

	SetSize(pixelHeight, bold);
	// A string_view need not end in a zero, which SDL_ttf needs.
	terminated.assign(line);
	SDL_Surface *surface = TTF_RenderUTF8_Blended(font, terminated.c_str(), SDL_Color{255, 255, 255, 255});
	SDL_Texture *texture = surface ? SDL_CreateTextureFromSurface(&renderer, surface) : nullptr;
	Line made{texture, surface ? surface->w : 0, surface ? surface->h : 0};
	if(surface)
		SDL_FreeSurface(surface);
	if(!texture)
	{
		if(!renderFailed)
			Log().warn("text: cannot render \"{}\" ({}); such lines are skipped", terminated, TTF_GetError());
		renderFailed = true;
		return nullptr;
	}
	SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
	SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);

	if(lines.size() >= capacity)
	{
		// The map entry goes first, while the node still holds its key.
		byKey.erase(lines.back().key);
		SDL_DestroyTexture(lines.back().line.texture);
		lines.pop_back();
	}
	++rendered;
	lines.push_front({key, made});
	byKey.emplace(lines.front().key, lines.begin());
	return &lines.front().line;
}

void SdlTextCache::SetSize(int pixelHeight, bool bold)
{
	int points = std::max(1, static_cast<int>(std::lround(static_cast<float>(pixelHeight) * pointsPerPixel)));
	// pointSize changes only on success, so a size that failed is tried again.
	if(points != pointSize && TTF_SetFontSize(font, points) == 0)
		pointSize = points;
	int wanted = bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL;
	if(wanted != style)
	{
		TTF_SetFontStyle(font, wanted);
		style = wanted;
	}
}

} // namespace engine
