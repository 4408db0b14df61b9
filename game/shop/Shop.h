#pragma once
// The shop panel: three catalogues of cosmetic items the matches use for the
// player's side (player icon, soldier icon, colour). Every item is owned or
// locked; a locked item is covered by its get button, and the only way to
// unlock it here is a rewarded advertisement: the get button records the
// item, the advertisement's call-back (through MyADManager) unlocks and
// selects it. Choices and owned lists go to the profile at once.
//
// The panel also runs a small preview: two areas in the chosen colour and
// icon, and a row of soldiers in the chosen soldier icon marching from one
// to the other, each ground changing shade as soldiers leave and arrive.
//
// The panel is inactive until the player opens it, so Instante is set only
// from then on; a reward that arrives before that finds no shop and pays
// nothing. One per scene.

#include "game/data/Palette.h"

#include "engine/core/Describe.h"
#include "engine/core/Routine.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"

#include <string>
#include <vector>

class Shop : public engine::Component {
public:
	static constexpr const char *ClassName = "Shop";
	static void Describe(engine::ClassBuilder<Shop> &b);

	static inline engine::Ref<Shop> Instante;
	/// The instance; GameError while the shop has never been opened.
	static Shop &Get();

	engine::Ref<engine::Text> CoinAmountTMP;
	/// Tab buttons: 0 player icons, 1 soldier icons, 2 colours.
	std::vector<engine::Ref<engine::Image>> TapBarBtns;
	std::string TapMenuSelectedBtnSprite;
	std::string TapMenuUnSelectedBtnSprite;
	/// One per tab; a panel's children are its item buttons, in item order.
	std::vector<engine::Ref<engine::GameObject>> ItemPanels;
	std::string SelectedItemSprite;
	std::string UnSelectedItemSprite;

	// The preview.
	/// The grounds of the two preview areas; entry k lies under icon k.
	std::vector<engine::Ref<engine::Image>> MapInCircle;
	std::vector<engine::Ref<engine::Image>> IconInCircle;
	/// Each carries an image.
	std::vector<engine::Ref<engine::GameObject>> Soldiers;
	/// Where the soldiers march to.
	engine::Ref<engine::GameObject> target;
	int targetIndex = 1;
	/// Next shade of the source ground.
	int colorIndex = 3;
	/// Last shade given to the target ground.
	int TargetMapColorIndex = 0;
	/// The target ground is MapInCircle entry 0.
	bool IsTargetFirstMap = false;

	// The catalogues.
	std::vector<std::string> PlayerIconSprites;
	std::vector<engine::Ref<engine::Image>> PlayerIconImg;
	std::vector<std::string> SoldierIconSprites;
	std::vector<engine::Ref<engine::Image>> SoldierIconImg;
	std::vector<ShopColors> PlayerColors;

	// Owned items, and per item the get button covering it while locked
	// (an empty entry: that item has none and is never locked).
	std::vector<int> playerIconIndex;
	std::vector<engine::Ref<engine::GameObject>> PlayerIconGetBtn;
	std::vector<int> SoldierIconIndex;
	std::vector<engine::Ref<engine::GameObject>> SoldierIconGetBtn;
	std::vector<int> ColorIconIndex;
	std::vector<engine::Ref<engine::GameObject>> ColorGetBtn;

	/// The items the next rewarded unlock of each catalogue grants.
	int PlayerIconIndex = 0;
	int SoldierIcon = 0;
	/// The selected colour.
	int ButtonColorIndex = 0;
	int ColorIndex = 0;

	/// Shows item panel BtnIndex and marks its tab.
	void TapBarBtn(int BtnIndex);
	void SelectPlayerIcon(int IconIndex);
	void SoldierIconSelect(int IconIndex);
	void SelectColor(int ColorIndex);
	void GetPlayerIcon(int IconIndex);
	void GetSoldierIcon(int IconIndex);
	void GetColor(int IconIndex);
	/// The rewards of the advertisements of indices 7, 8 and 9.
	void RewardPlayerIcon();
	void RewardSoldierIcon();
	void RewardColor();
	/// Applies the stored choice and hides the get buttons of owned items.
	void GetShopData();
	/// Marks item button BtnIndex of item panel ItemIndex as selected.
	void BtnSpriteChange(int ItemIndex, int BtnIndex);
	/// The preview, without end.
	engine::Routine SoldierAttackAnim();
	/// A soldier leaves the source area.
	void MapColorChange();
	/// A soldier reaches the target area.
	void TargetMapColorChange();

protected:
	void Awake() override;
	void Start() override;

private:
	/// One catalogue's unlock: its owned list, key, get buttons and select.
	struct Catalogue;
	static const Catalogue &PlayerIcons();
	static const Catalogue &SoldierIcons();
	static const Catalogue &Colors();

	void LoadOwned(const Catalogue &catalogue);
	void HideGetButton(const Catalogue &catalogue, int item);
	void Unlock(const Catalogue &catalogue);
	const ShopColors &Colour(int index) const;
	engine::GameObject &PreviewSoldier(std::size_t index) const;
};
