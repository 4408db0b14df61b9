#pragma once
// Side colours. The scene's ColorManager holds the palette (a list of
// MapColors with four roles each) and the two icon catalogues the player
// picks from; each area's territory sprite carries a MapColor with the
// colours that apply to that area now, and shades from light to dark as the
// garrison fills.

#include "engine/core/Describe.h"
#include "engine/render/SpriteRenderer.h"

#include <string>
#include <vector>

struct MapColors {
	static void Describe(engine::RecordBuilder<MapColors> &b);

	engine::Color LightColor;
	engine::Color DarkColor;
	engine::Color IconColor;
	engine::Color BarColor;
};

struct ShopColors {
	static void Describe(engine::RecordBuilder<ShopColors> &b);

	/// The territory shades the shop's preview steps through.
	std::vector<engine::Color> MapColors;
	/// Tint of the shop's icons and buttons while this colour is chosen.
	engine::Color DarkColor;
};

enum class WhichColor : std::int32_t {
	Blue = 0,
	Red = 1,
	Green = 2,
	Orange = 3,
	Pink = 4,
	DarkBlue = 5,
	Purple = 6,
	Turquoise = 7,
	Grey = 8,
};

template <>
struct engine::EnumRange<WhichColor> {
	static constexpr int First = 0, Last = 8;
};

/// The palette entry a named colour copies, or -1 for the names that have
/// none.
int PaletteEntryOf(WhichColor color);

class ColorManager : public engine::Component {
public:
	static constexpr const char *ClassName = "ColorManager";
	static void Describe(engine::ClassBuilder<ColorManager> &b);

	static inline engine::Ref<ColorManager> Instante;
	static ColorManager &Get();

	std::vector<MapColors> mapColors;
	std::vector<std::string> PlayerIconSprite;
	std::vector<std::string> SoldierIconSprite;

	/// Checked accessors: an index outside its list ends the caller's step.
	const MapColors &Entry(int index) const;
	const std::string &PlayerIcon(int index) const;
	const std::string &SoldierIcon(int index) const;

protected:
	void Awake() override;
};

class MapColor : public engine::Component {
public:
	static constexpr const char *ClassName = "MapColor";
	static void Describe(engine::ClassBuilder<MapColor> &b);

	engine::Color FirstColor;
	engine::Color DarkColor;
	engine::Color IconColor;
	engine::Color BarColor;
	engine::Ref<engine::SpriteRenderer> spriteRenderer;
	WhichColor whichColor = WhichColor::Blue;

	void GetColor();
	/// Tints the sprite from FirstColor (0) to DarkColor (1 and above).
	void DarkColorChange(float time);
	/// The reverse blend, DarkColor (0) to FirstColor (1).
	void LightColorChange(float time);

	engine::SpriteRenderer &Sprite() const;

protected:
	void Awake() override;
	void Start() override;
	void LateUpdate() override;
};

/// A marker with no behaviour.
class GrayColor : public engine::Component {
public:
	static constexpr const char *ClassName = "GrayColor";
	static void Describe(engine::ClassBuilder<GrayColor> &) {}
};
