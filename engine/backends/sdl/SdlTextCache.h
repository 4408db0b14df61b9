#pragma once
// LIMITATIONS: one line per call ("\n" is the caller's to split); no
// wrapping, kerning across scripts as the font has it, bold is SDL_ttf's
// synthetic emboldening. Heights are kept to 1..512 pixels.
// DEPENDENCIES: SDL2, SDL2_ttf, fontconfig's fc-match at run time,
// engine_core (Log).
//
// Text lines as textures of one renderer, through SDL2_ttf with one font
// that has Latin and CJK glyphs ("关卡 3" renders). A line is rendered once
// in white at a whole pixel height and tinted when drawn, so a colour tween
// costs nothing; the least recently drawn lines are dropped past a bound, so
// a ticking counter does not fill the memory.
//
// The font: the file named by the setting; with none, the MARCH_FONT
// environment variable; with none, what fontconfig gives for "WenQuanYi Zen
// Hei" (Debian's fonts-wqy-zenhei). No usable font means no text and one log
// line, never a failure.

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstddef>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

class SdlTextCache {
public:
	/// A rendered line: white glyphs on transparent, width x height pixels.
	struct Line {
		SDL_Texture *texture = nullptr;
		int width = 0;
		int height = 0;
	};

	/// Lines kept before the least recently drawn go.
	static constexpr std::size_t DefaultCapacity = 512;
	static constexpr int LargestHeight = 512;

	SdlTextCache(SDL_Renderer &renderer, const std::string &fontSetting, std::size_t capacity = DefaultCapacity);
	~SdlTextCache();
	SdlTextCache(const SdlTextCache &) = delete;
	SdlTextCache &operator=(const SdlTextCache &) = delete;

	/// The font file in use; empty when there is none.
	const std::string &FontPath() const { return fontPath; }
	bool HasFont() const { return font != nullptr; }
	/// The line rendered pixelHeight tall; null for an empty line, no font
	/// or a line the font cannot render (logged once).
	const Line *Get(std::string_view line, int pixelHeight, bool bold);
	/// Lines held now.
	std::size_t Size() const { return lines.size(); }
	/// Lines rendered since this was made: a cache miss each.
	std::size_t Rendered() const { return rendered; }

	/// The font file the setting leads to (see above); empty for none.
	static std::string FindFont(const std::string &setting);

private:
	struct Node {
		std::string key;
		Line line;
	};

	void SetSize(int pixelHeight, bool bold);

	SDL_Renderer &renderer;
	std::size_t capacity;
	bool ttfStarted = false;
	std::string fontPath;
	TTF_Font *font = nullptr;
	// Points per pixel of line height, measured on the font once.
	float pointsPerPixel = 1.f;
	int pointSize = 0;
	int style = TTF_STYLE_NORMAL;
	bool renderFailed = false;
	std::size_t rendered = 0;

	// Most recently drawn first.
	std::list<Node> lines;
	std::unordered_map<std::string_view, std::list<Node>::iterator> byKey;
	std::string key;
	// The line with the terminating zero SDL_ttf needs.
	std::string terminated;
};

} // namespace engine
