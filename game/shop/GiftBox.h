#pragma once
// The gift panel shown after the last level of a map while icons are left to
// win. A closed box wobbles for 2 s, then opens on one player icon or
// soldier icon drawn from the candidates still to be given; the player
// claims it (owned and selected at once) or declines, and either way the
// match flow moves on to the next map.
//
// The candidates start as the lists set on the panel; from the first claim
// of a kind on they are the stored lists, one entry shorter per claim. The
// first entry of a list is never drawn, nor the last while three or more
// are left. A claim is applied on the frame after it is made, and only once
// an item has been revealed. One per scene.

#include "engine/core/Describe.h"
#include "engine/render/Button.h"
#include "engine/render/Image.h"

#include <string>
#include <vector>

class GiftBox : public engine::Component {
public:
	static constexpr const char *ClassName = "GiftBox";
	static void Describe(engine::ClassBuilder<GiftBox> &b);

	static inline engine::Ref<GiftBox> Instante;
	/// The instance; GameError while the gift panel has not been shown.
	static GiftBox &Get();

	/// The closed box.
	engine::Ref<engine::GameObject> GiftBoxAnim;
	/// The background of the revealed item.
	engine::Ref<engine::GameObject> GiftImgBg;
	engine::Ref<engine::Image> GiftItemSprite;
	/// Not interactable in the scene; made so when the item is revealed.
	engine::Ref<engine::Button> ClaimBtn;
	/// Owned icons.
	std::vector<int> PlayerIconIndex;
	std::vector<int> SoldierIconIndex;
	/// The candidates still to give.
	std::vector<int> PlayerIconIndex2;
	std::vector<int> SoldierIconIndex2;
	/// The icon catalogues, from ColorManager.
	std::vector<std::string> PlayerIconSprite;
	std::vector<std::string> SoldierIconSprite;
	/// 0 a player icon, 1 a soldier icon.
	int randomItem = 0;
	/// Positions of the revealed item in its candidate list.
	int randomPlayerItem = 0;
	int randomSoldierItem = 0;
	/// A claim waiting for the next frame.
	bool IsGiftGet = false;

	/// Draws and reveals the item; with nothing to give, declines.
	void SelectRewardIcon();
	/// The claim control.
	void GetRewardIcon();

protected:
	void Awake() override;
	void Start() override;
	void Update() override;

private:
	/// One kind of gift: its lists, keys and catalogue.
	struct Kind;
	static const Kind &PlayerIcons();
	static const Kind &SoldierIcons();

	void Load(const Kind &kind);
	/// Reveals a random candidate of the kind; false when it has too few.
	bool Reveal(const Kind &kind);
	void Claim(const Kind &kind);

	bool revealed = false;
};
