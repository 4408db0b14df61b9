/*
 * Runs the shop panel: its tabs, the choice of icons and colour, the unlocking of items, and a
 * looping preview in which soldiers march between two circles. Choosing an item updates the
 * preview, marks the item in its panel and stores the choice in the profile. Unlocking takes two
 * steps: a request notes the wanted item, and a later reward adds it to the owned list and selects
 * it. SelectColor and the preview routine share the current colour and the shade index, so a new
 * colour shows while the soldiers are marching.
 */
#include "game/shop/Shop.h"

#include "game/data/GameData.h"
#include "game/data/Profile.h"
#include "game/flow/Checked.h"
#include "game/shop/Placement.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <algorithm>

namespace {

// A colour carries four ground shades; the preview starts a pass on the
// last one and never goes past it.
constexpr int LastShade = 3;
// As long as SoldierPause, so one soldier arrives at about the time the next sets off.
constexpr float MarchSeconds = .5f;
constexpr float SoldierPause = .5f;
constexpr float PassPause = 1.f;

engine::Color Opaque(engine::Color color)
{
	color.a = 1.f;
	return color;
}

} // namespace

// What differs between the three kinds of item, as member pointers, so that LoadOwned,
// HideGetButton and Unlock are written once. pending points to the item a reward will unlock, and
// select to the method that puts it on.
struct Shop::Catalogue {
	const char *name;
	std::vector<int> Shop::*owned;
	std::string GameData::*key;
	std::vector<engine::Ref<engine::GameObject>> Shop::*getButtons;
	int Shop::*pending;
	void (Shop::*select)(int);
	std::size_t (*size)(const Shop &);
};

// Two members here differ only in the case of their first letter: playerIconIndex is the list of
// owned icons, PlayerIconIndex the single icon waiting for its reward.
const Shop::Catalogue &Shop::PlayerIcons()
{
	static const Catalogue catalogue{"player icon", &Shop::playerIconIndex, &GameData::PlayerIconIndexs,
		&Shop::PlayerIconGetBtn, &Shop::PlayerIconIndex, &Shop::SelectPlayerIcon,
		[](const Shop &shop) { return shop.PlayerIconSprites.size(); }};
	return catalogue;
}

// Here SoldierIconIndex is the owned list and SoldierIcon the waiting item, unlike the naming for
// player icons.
const Shop::Catalogue &Shop::SoldierIcons()
{
	static const Catalogue catalogue{"soldier icon", &Shop::SoldierIconIndex, &GameData::SoldierIconIndexs,
		&Shop::SoldierIconGetBtn, &Shop::SoldierIcon, &Shop::SoldierIconSelect,
		[](const Shop &shop) { return shop.SoldierIconSprites.size(); }};
	return catalogue;
}

// ColorIconIndex is the owned list and ColorIndex the waiting colour. Neither is colorIndex, the
// preview's shade, or ButtonColorIndex, the colour on show.
const Shop::Catalogue &Shop::Colors()
{
	static const Catalogue catalogue{"colour", &Shop::ColorIconIndex, &GameData::ColorIconIndexs, &Shop::ColorGetBtn,
		&Shop::ColorIndex, &Shop::SelectColor, [](const Shop &shop) { return shop.PlayerColors.size(); }};
	return catalogue;
}

void Shop::Describe(engine::ClassBuilder<Shop> &b)
{
	b.Field("CoinAmountTMP", &Shop::CoinAmountTMP)
		.Field("TapBarBtns", &Shop::TapBarBtns)
		.Field("TapMenuSelectedBtnSprite", &Shop::TapMenuSelectedBtnSprite)
		.Field("TapMenuUnSelectedBtnSprite", &Shop::TapMenuUnSelectedBtnSprite)
		.Field("ItemPanels", &Shop::ItemPanels)
		.Field("SelectedItemSprite", &Shop::SelectedItemSprite)
		.Field("UnSelectedItemSprite", &Shop::UnSelectedItemSprite)
		.Field("MapInCircle", &Shop::MapInCircle)
		.Field("IconInCircle", &Shop::IconInCircle)
		.Field("Soldiers", &Shop::Soldiers)
		.Field("target", &Shop::target)
		.Field("targetIndex", &Shop::targetIndex)
		.Field("colorIndex", &Shop::colorIndex)
		.Field("TargetMapColorIndex", &Shop::TargetMapColorIndex)
		.Field("IsTargetFirstMap", &Shop::IsTargetFirstMap)
		.Field("PlayerIconSprites", &Shop::PlayerIconSprites)
		.Field("PlayerIconImg", &Shop::PlayerIconImg)
		.Field("SoldierIconSprites", &Shop::SoldierIconSprites)
		.Field("SoldierIconImg", &Shop::SoldierIconImg)
		.Field("PlayerColors", &Shop::PlayerColors)
		.Field("playerIconIndex", &Shop::playerIconIndex)
		.Field("PlayerIconGetBtn", &Shop::PlayerIconGetBtn)
		.Field("SoldierIconIndex", &Shop::SoldierIconIndex)
		.Field("SoldierIconGetBtn", &Shop::SoldierIconGetBtn)
		.Field("ColorIconIndex", &Shop::ColorIconIndex)
		.Field("ColorGetBtn", &Shop::ColorGetBtn)
		.Field("PlayerIconIndex", &Shop::PlayerIconIndex)
		.Field("SoldierIcon", &Shop::SoldierIcon)
		.Field("ButtonColorIndex", &Shop::ButtonColorIndex)
		.Field("ColorIndex", &Shop::ColorIndex)
		.Method("TapBarBtn", &Shop::TapBarBtn)
		.Method("SelectPlayerIcon", &Shop::SelectPlayerIcon)
		.Method("SoldierIconSelect", &Shop::SoldierIconSelect)
		.Method("SelectColor", &Shop::SelectColor)
		.Method("GetPlayerIcon", &Shop::GetPlayerIcon)
		.Method("GetSoldierIcon", &Shop::GetSoldierIcon)
		.Method("GetColor", &Shop::GetColor)
		.Method("GetShopData", &Shop::GetShopData)
		.Method("BtnSpriteChange", &Shop::BtnSpriteChange)
		.Method("MapColorChange", &Shop::MapColorChange)
		.Method("TargetMapColorChange", &Shop::TargetMapColorChange);
	// The three rewards are not reachable by name: only the advertisement
	// dispatcher pays them, so no binding can hand out a locked item.
}

Shop &Shop::Get()
{
	Shop *shop = Instante.Get();
	engine::Require(shop != nullptr, "the shop has not been opened in this scene");
	return *shop;
}

void Shop::Awake()
{
	Instante = this;
}

void Shop::Start()
{
	const GameData &keys = GameData::Get();
	engine::KeyValueStore &store = Profile(*this);
	engine::World &world = GetWorld();
	// Each step on its own, so a damaged stored choice still leaves the
	// owned items unlocked and the preview running.
	world.Guard(this, "showing the coins", [&] {
		flow::Need(CoinAmountTMP, "Shop's CoinAmountTMP").text = std::to_string(StoredAmount(store, keys.TotalCoin, 0));
	});
	world.Guard(this, "selecting the stored colour", [&] { SelectColor(store.GetInt(keys.PlayerColor, 0)); });
	GetShopData();
	// Started after the colour is selected, because the routine takes its shades from
	// ButtonColorIndex.
	StartRoutine(SoldierAttackAnim());
}

// Brings the icons and the owned lists in line with the profile. The stored colour is not selected
// here; Start does that itself.
void Shop::GetShopData()
{
	const GameData &keys = GameData::Get();
	engine::KeyValueStore &store = Profile(*this);
	engine::World &world = GetWorld();
	world.Guard(this, "selecting the stored player icon", [&] { SelectPlayerIcon(store.GetInt(keys.PlayerIcon, 0)); });
	world.Guard(this, "selecting the stored soldier icon", [&] { SoldierIconSelect(store.GetInt(keys.SoldierIcon, 0)); });
	// Each catalogue has its own guard, so a list that cannot be read does not stop the other two.
	for(const Catalogue *catalogue : {&PlayerIcons(), &SoldierIcons(), &Colors()})
		world.Guard(this, "applying the owned items", [&] { LoadOwned(*catalogue); });
}

// Replaces the list in memory with the stored one and hides the get buttons of its items. Buttons
// are only ever hidden here, not shown again.
void Shop::LoadOwned(const Catalogue &catalogue)
{
	const std::string &key = GameData::Get().*catalogue.key;
	std::vector<int> &owned = this->*catalogue.owned;
	owned = engine::ReadIntList(Profile(*this), key, {});
	const std::size_t items = catalogue.size(*this);
	for(int item : owned)
	{
		// Only indices of this catalogue are ever stored; anything else is
		// a damaged entry, left in the profile as it is.
		if(item < 0 || static_cast<std::size_t>(item) >= items)
		{
			engine::Log().warn("profile list \"{}\" owns {} {}, but the shop has {} of them; ignored", key,
				catalogue.name, item, items);
			continue;
		}
		HideGetButton(catalogue, item);
	}
}

void Shop::HideGetButton(const Catalogue &catalogue, int item)
{
	const auto &buttons = this->*catalogue.getButtons;
	// An item without a button, because the list is shorter or the reference is empty, is passed
	// over without an error.
	if(static_cast<std::size_t>(item) >= buttons.size())
		return;
	if(engine::GameObject *button = buttons[static_cast<std::size_t>(item)].Get())
		button->SetActive(false);
}

void Shop::TapBarBtn(int BtnIndex)
{
	// Both lookups come before the loops, so an index without a tab or panel fails while the old
	// tab is still showing.
	engine::Image &tab = flow::Need(flow::At(TapBarBtns, BtnIndex, "Shop's TapBarBtns"), "a tab of the shop");
	engine::GameObject &panel = flow::Need(flow::At(ItemPanels, BtnIndex, "Shop's ItemPanels"), "an item panel");
	for(const auto &other : TapBarBtns)
		flow::Need(other, "a tab of the shop").sprite = TapMenuUnSelectedBtnSprite;
	for(const auto &other : ItemPanels)
		flow::Need(other, "an item panel").SetActive(false);
	// Set after the loops, which have just reset this tab and panel along with the others.
	tab.sprite = TapMenuSelectedBtnSprite;
	panel.SetActive(true);
}

// ItemIndex is the panel: 0 for player icons, 1 for soldier icons, 2 for colours. BtnIndex is the
// place among the panel's children, so their order must match the order of the catalogue.
void Shop::BtnSpriteChange(int ItemIndex, int BtnIndex)
{
	engine::GameObject &panel = flow::Need(flow::At(ItemPanels, ItemIndex, "Shop's ItemPanels"), "an item panel");
	engine::Require(BtnIndex >= 0 && BtnIndex < static_cast<int>(panel.ChildCount()),
		"item panel \"" + panel.Path() + "\" has no item " + std::to_string(BtnIndex));
	// Found before the loop, so a failure here leaves the old mark in place.
	engine::Image &chosen = panel.Child(static_cast<std::size_t>(BtnIndex)).Get<engine::Image>();
	for(const auto &button : panel.Children())
		button->Get<engine::Image>().sprite = UnSelectedItemSprite;
	chosen.sprite = SelectedItemSprite;
}

void Shop::SelectPlayerIcon(int IconIndex)
{
	const std::string &sprite = flow::At(PlayerIconSprites, IconIndex, "Shop's PlayerIconSprites");
	for(const auto &icon : IconInCircle)
		flow::Need(icon, "a preview icon of the shop").sprite = sprite;
	BtnSpriteChange(0, IconIndex);
	// Stored last: an index that fails in the sprite list or the item panel throws before it
	// reaches the profile.
	Profile(*this).SetInt(GameData::Get().PlayerIcon, IconIndex);
}

// Follows the same order as SelectPlayerIcon, with the sprite going to the marching soldiers and
// the mark to panel 1.
void Shop::SoldierIconSelect(int IconIndex)
{
	const std::string &sprite = flow::At(SoldierIconSprites, IconIndex, "Shop's SoldierIconSprites");
	for(std::size_t s = 0; s < Soldiers.size(); ++s)
		PreviewSoldier(s).Get<engine::Image>().sprite = sprite;
	BtnSpriteChange(1, IconIndex);
	Profile(*this).SetInt(GameData::Get().SoldierIcon, IconIndex);
}

void Shop::SelectColor(int colour)
{
	// Looked up before anything changes, so a bad index leaves the preview
	// on the colour it has.
	const ShopColors &entry = Colour(colour);
	// Taken at the shade the march has reached, and given to both grounds below; the next shade
	// changes set them apart again.
	const engine::Color shade = flow::At(entry.MapColors, colorIndex, "the colour's shades");
	// The running preview reads this on each shade change, so it goes on in the new colour without
	// a restart.
	ButtonColorIndex = colour;
	for(const auto &icon : IconInCircle)
		flow::Need(icon, "a preview icon of the shop").color = entry.DarkColor;
	for(const auto &ground : MapInCircle)
		flow::Need(ground, "a preview ground of the shop").color = shade;
	for(std::size_t s = 0; s < Soldiers.size(); ++s)
		PreviewSoldier(s).Get<engine::Image>().color = entry.DarkColor;
	// The item images show the icons in the colour they will be worn in.
	for(int i = 0; i < static_cast<int>(PlayerIconSprites.size()); ++i)
		flow::Need(flow::At(PlayerIconImg, i, "Shop's PlayerIconImg"), "an item image").color = entry.DarkColor;
	// Covers the images that are listed, whereas the loop above asks for one image per player icon
	// sprite and fails if the list is shorter.
	for(const auto &image : SoldierIconImg)
		flow::Need(image, "an item image").color = entry.DarkColor;
	BtnSpriteChange(2, colour);
	Profile(*this).SetInt(GameData::Get().PlayerColor, colour);
}

// Only notes which icon is wanted; RewardPlayerIcon unlocks it later. A second request before the
// reward replaces the first.
void Shop::GetPlayerIcon(int IconIndex)
{
	PlayerIconIndex = IconIndex;
}

void Shop::GetSoldierIcon(int IconIndex)
{
	SoldierIcon = IconIndex;
}

void Shop::GetColor(int IconIndex)
{
	ColorIndex = IconIndex;
}

// The noted item is not cleared afterwards, so a repeated call goes through Unlock again with the
// same icon.
void Shop::RewardPlayerIcon()
{
	Unlock(PlayerIcons());
}

void Shop::RewardSoldierIcon()
{
	Unlock(SoldierIcons());
}

void Shop::RewardColor()
{
	Unlock(Colors());
}

// Checks the noted item, adds it to the stored list, then hides its get button and selects it. The
// list is written before the panel changes, so a failure while selecting does not lose the item.
void Shop::Unlock(const Catalogue &catalogue)
{
	const int item = this->*catalogue.pending;
	const std::size_t items = catalogue.size(*this);
	// The range is checked before the profile is touched, so an index outside the catalogue is
	// never stored as owned.
	engine::Require(item >= 0 && static_cast<std::size_t>(item) < items,
		std::string("the ") + catalogue.name + " to unlock is " + std::to_string(item) + ", but the shop has "
			+ std::to_string(items));
	const std::string &key = GameData::Get().*catalogue.key;
	engine::KeyValueStore &store = Profile(*this);
	// Read afresh rather than written from memory: a damaged entry ends the
	// unlock here and stays as it is instead of being overwritten.
	std::vector<int> owned = engine::ReadIntList(store, key, {});
	// Each item is owned once. A second call-back for one video, or a gift
	// already won here, must not count twice: the menu reads the list's
	// length as the number of items owned.
	if(std::find(owned.begin(), owned.end(), item) == owned.end())
	{
		// With 0 and 2 owned, unlocking 5 stores 0, 2, 5; unlocking 5 again leaves the list at
		// three entries.
		owned.push_back(item);
		engine::WriteIntList(store, key, owned);
	}
	// Memory takes the list just read, including anything that was added to the profile since
	// LoadOwned ran.
	this->*catalogue.owned = owned;
	HideGetButton(catalogue, item);
	(this->*catalogue.select)(item);
}

const ShopColors &Shop::Colour(int index) const
{
	return flow::At(PlayerColors, index, "Shop's PlayerColors");
}

// The index itself is not checked, so callers must stay below Soldiers.size(); what is checked is
// that the entry refers to an object.
engine::GameObject &Shop::PreviewSoldier(std::size_t index) const
{
	return flow::Need(Soldiers[index], "a preview soldier of the shop");
}

// Loops without an end of its own. In each pass the soldiers set off one by one for the same
// circle, and the next pass sends them to the other. With four soldiers a pass lasts 4 x 0.5 + 1 =
// 3 seconds.
engine::Routine Shop::SoldierAttackAnim()
{
	const engine::Ref<Shop> self(this);
	engine::Tweens &tweens = GetWorld().GetTweens();
	while(true)
	{
		// targetIndex alternates between 0 and 1: the end of the second pass raises it to 2, and
		// this brings it back to 0.
		if(targetIndex > 1)
			targetIndex = 0;
		engine::GameObject &goal = flow::Need(flow::At(IconInCircle, targetIndex, "Shop's IconInCircle"),
			"a preview icon of the shop").Owner();
		target = &goal;
		for(std::size_t s = 0; s < Soldiers.size(); ++s)
		{
			engine::GameObject &soldier = PreviewSoldier(s);
			const engine::Ref<engine::GameObject> marching(soldier);
			// Both ends are fixed as the soldier sets off. After the first pass it starts from the
			// circle it reached last, so no step is needed to send it back.
			const engine::Vec2 from = placement::PlaceOf(soldier);
			const engine::Vec2 to = placement::PlaceOf(goal);
			tweens.Value(soldier, 0.f, 1.f, MarchSeconds, [marching, from, to](float t) {
				placement::PlaceAt(*marching, engine::Lerp(from, to, t));
			}).OnComplete([self] { (*self).TargetMapColorChange(); });
			// The ground being left changes as the soldier departs, while the target's ground
			// changes when the march completes.
			MapColorChange();
			co_await engine::Seconds(SoldierPause);
		}
		// Added to the last soldier's own pause, this puts the resets below 1.5 seconds after its
		// departure, well after its half-second march has counted its arrival. Resetting sooner
		// would let that arrival change the next pass's ground.
		co_await engine::Seconds(PassPause);
		// Must flip together with targetIndex: TargetMapColorChange finds the target's ground by
		// this flag, MapColorChange finds the source by the index. The two agree when the flag is
		// true for target 0.
		IsTargetFirstMap = !IsTargetFirstMap;
		colorIndex = LastShade;
		TargetMapColorIndex = 0;
		++targetIndex;
	}
}

// Uses the current shade first and steps down afterwards: from 3, successive departures show 3, 2,
// 1, 0, and a fifth begins again at 3.
void Shop::MapColorChange()
{
	const engine::Color shade = Opaque(flow::At(Colour(ButtonColorIndex).MapColors, colorIndex, "the colour's shades"));
	colorIndex = colorIndex - 1 < 0 ? LastShade : colorIndex - 1;
	// The source is the area the soldiers leave: the one that is not the
	// target.
	if(targetIndex == 0)
		flow::Need(flow::At(MapInCircle, 1, "Shop's MapInCircle"), "a preview ground").color = shade;
	else if(targetIndex == 1)
		flow::Need(flow::At(MapInCircle, 0, "Shop's MapInCircle"), "a preview ground").color = shade;
}

// Steps up before it looks up: from 0, arrivals show shades 1, 2 and 3, and with four shades
// further ones stay at 3. That is the shade the same ground starts from when it becomes the source
// in the next pass.
void Shop::TargetMapColorChange()
{
	const std::vector<engine::Color> &shades = Colour(ButtonColorIndex).MapColors;
	++TargetMapColorIndex;
	if(TargetMapColorIndex >= static_cast<int>(shades.size()))
		TargetMapColorIndex = LastShade;
	const engine::Color shade = Opaque(flow::At(shades, TargetMapColorIndex, "the colour's shades"));
	flow::Need(flow::At(MapInCircle, IsTargetFirstMap ? 0 : 1, "Shop's MapInCircle"), "a preview ground").color = shade;
}
