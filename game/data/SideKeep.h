#pragma once
// The keep an area shows while an opponent side holds it. An opponent
// area's own sprite is the soldier figure its waves wear (an area hands its
// sprite to its soldiers, and a capture hands the capturer's sprite to the
// area), so the keep is drawn by this component on a child of the area:
// after each frame it looks up the area's sprite among the sides' figures
// and, on a match, shows that side's keep in the area's tint and hides the
// area's own sprite; any other sprite (the player's icon, a neutral hamlet)
// is the area's own look, shown as it is, with the keep hidden.

#include "engine/core/Describe.h"
#include "engine/render/SpriteRenderer.h"

#include <string>
#include <vector>

class SideKeep : public engine::Component {
public:
	static constexpr const char *ClassName = "SideKeep";
	static void Describe(engine::ClassBuilder<SideKeep> &b);

	/// The opponent sides' soldier figures, and at the same place the keep
	/// each side's areas show.
	std::vector<std::string> Figures;
	std::vector<std::string> Keeps;

	/// The keep of a figure; null when the sprite is no side's figure.
	const std::string *KeepOf(const std::string &figure) const;
	/// Shows the keep or the area's own sprite for the sprite it has now.
	void Refresh();

protected:
	void Awake() override;
	void LateUpdate() override;

private:
	engine::Ref<engine::SpriteRenderer> keep;
	engine::Ref<engine::SpriteRenderer> area;
};
