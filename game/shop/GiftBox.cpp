#include "game/shop/GiftBox.h"

#include "game/data/GameData.h"
#include "game/data/Palette.h"
#include "game/data/Profile.h"
#include "game/flow/Checked.h"
#include "game/flow/UIManager.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <algorithm>

namespace {

// Out and back twice: 2 s in all, ending at the start angle.
constexpr float WobbleDegrees = -60.f;
constexpr float WobbleLeg = .5f;
constexpr int WobbleLegs = 4;

bool Owns(const std::vector<int> &list, int item)
{
	return std::find(list.begin(), list.end(), item) != list.end();
}

} // namespace

struct GiftBox::Kind {
	/// Its value of randomItem.
	int item;
	const char *name;
	std::vector<int> GiftBox::*owned;
	std::vector<int> GiftBox::*candidates;
	std::vector<std::string> GiftBox::*sprites;
	int GiftBox::*drawn;
	std::string GameData::*ownedKey;
	std::string GameData::*selectedKey;
	// Used only here, so not among GameData's keys.
	const char *candidatesKey;
	const char *firstClaimKey;
};

const GiftBox::Kind &GiftBox::PlayerIcons()
{
	static const Kind kind{0, "player icon", &GiftBox::PlayerIconIndex, &GiftBox::PlayerIconIndex2,
		&GiftBox::PlayerIconSprite, &GiftBox::randomPlayerItem, &GameData::PlayerIconIndexs, &GameData::PlayerIcon,
		"BuyingPlayerIcon", "FirsClaimPlayerIcon"};
	return kind;
}

const GiftBox::Kind &GiftBox::SoldierIcons()
{
	static const Kind kind{1, "soldier icon", &GiftBox::SoldierIconIndex, &GiftBox::SoldierIconIndex2,
		&GiftBox::SoldierIconSprite, &GiftBox::randomSoldierItem, &GameData::SoldierIconIndexs, &GameData::SoldierIcon,
		"BuyingSoldierIcon", "FirsClaimSoldierIcon"};
	return kind;
}

void GiftBox::Describe(engine::ClassBuilder<GiftBox> &b)
{
	b.Field("GiftBoxAnim", &GiftBox::GiftBoxAnim)
		.Field("GiftImgBg", &GiftBox::GiftImgBg)
		.Field("GiftItemSprite", &GiftBox::GiftItemSprite)
		.Field("ClaimBtn", &GiftBox::ClaimBtn)
		.Field("PlayerIconIndex", &GiftBox::PlayerIconIndex)
		.Field("SoldierIconIndex", &GiftBox::SoldierIconIndex)
		.Field("PlayerIconIndex2", &GiftBox::PlayerIconIndex2)
		.Field("SoldierIconIndex2", &GiftBox::SoldierIconIndex2)
		.Field("PlayerIconSprite", &GiftBox::PlayerIconSprite)
		.Field("SoldierIconSprite", &GiftBox::SoldierIconSprite)
		.Field("randomItem", &GiftBox::randomItem)
		.Field("randomPlayerItem", &GiftBox::randomPlayerItem)
		.Field("randomSoldierItem", &GiftBox::randomSoldierItem)
		.Field("IsGiftGet", &GiftBox::IsGiftGet)
		.Method("SelectRewardIcon", &GiftBox::SelectRewardIcon)
		.Method("GetRewardIcon", &GiftBox::GetRewardIcon);
}

GiftBox &GiftBox::Get()
{
	GiftBox *box = Instante.Get();
	engine::Require(box != nullptr, "the gift panel has not been shown in this scene");
	return *box;
}

void GiftBox::Awake()
{
	Instante = this;
}

void GiftBox::Start()
{
	Load(PlayerIcons());
	Load(SoldierIcons());
	const ColorManager &colors = ColorManager::Get();
	PlayerIconSprite = colors.PlayerIconSprite;
	SoldierIconSprite = colors.SoldierIconSprite;

	engine::GameObject &box = flow::Need(GiftBoxAnim, "GiftBox's GiftBoxAnim");
	const engine::Ref<GiftBox> self(this);
	GetWorld().GetTweens().RotateZ(box, box.LocalRotation() + WobbleDegrees, WobbleLeg)
		.SetLoops(WobbleLegs, engine::LoopType::Yoyo)
		.OnComplete([self] {
			GiftBox &gift = *self;
			flow::Need(gift.ClaimBtn, "GiftBox's ClaimBtn").interactable = true;
			gift.SelectRewardIcon();
		});
}

void GiftBox::Load(const Kind &kind)
{
	engine::KeyValueStore &store = Profile(*this);
	try
	{
		this->*kind.owned = engine::ReadIntList(store, GameData::Get().*kind.ownedKey, {});
		if(store.GetInt(kind.firstClaimKey, 0) == 1)
			this->*kind.candidates = engine::ReadIntList(store, kind.candidatesKey, {});
	}
	catch(const engine::GameError &)
	{
		// The damaged entry has been named. A claim of this kind would write
		// over it, so none is offered; the entry stays as it is.
		(this->*kind.candidates).clear();
		engine::Log().warn("gift box: no {} is offered while its profile lists cannot be read", kind.name);
	}
}

void GiftBox::SelectRewardIcon()
{
	flow::Show(GiftImgBg, "GiftBox's GiftImgBg", true);
	flow::Show(GiftBoxAnim, "GiftBox's GiftBoxAnim", false);
	randomItem = GetWorld().GetRandom().Range(0, 2);
	if(randomItem == 0 && Reveal(PlayerIcons()))
		return;
	randomItem = 1;
	if(Reveal(SoldierIcons()) || Reveal(PlayerIcons()))
		return;
	// Nothing left to give: on as if declined.
	UIManager::Get().GiftPanelNoThanksBtn();
}

bool GiftBox::Reveal(const Kind &kind)
{
	const std::vector<int> &candidates = this->*kind.candidates;
	const int count = static_cast<int>(candidates.size());
	if(count < 2)
		return false;
	// From 1 to count - 2; an empty range (two entries) gives 1.
	const int position = GetWorld().GetRandom().Range(1, count - 1);
	const int icon = candidates[static_cast<std::size_t>(position)];
	const std::string &sprite = flow::At(this->*kind.sprites, icon, kind.name);
	randomItem = kind.item;
	this->*kind.drawn = position;
	flow::Need(GiftItemSprite, "GiftBox's GiftItemSprite").sprite = sprite;
	revealed = true;
	return true;
}

void GiftBox::GetRewardIcon()
{
	IsGiftGet = true;
}

void GiftBox::Update()
{
	if(!IsGiftGet)
		return;
	IsGiftGet = false;
	if(!revealed)
	{
		// During the wobble, or after a reveal that failed, there is nothing
		// the player has seen to claim.
		engine::Log().warn("gift box: a claim before any item was revealed is ignored");
		return;
	}
	// Once: the candidate list has shrunk, and its entry at the drawn
	// position is now another icon.
	revealed = false;
	Claim(randomItem != 0 ? SoldierIcons() : PlayerIcons());
	UIManager::Get().GiftPanelNoThanksBtn();
}

void GiftBox::Claim(const Kind &kind)
{
	engine::KeyValueStore &store = Profile(*this);
	const GameData &keys = GameData::Get();
	std::vector<int> &candidates = this->*kind.candidates;
	const int icon = flow::At(candidates, this->*kind.drawn, "the gift candidates");

	// Read afresh: the shop may have unlocked icons since the panel started.
	std::vector<int> &owned = this->*kind.owned;
	owned = engine::ReadIntList(store, keys.*kind.ownedKey, {});
	// Each icon is owned once, even one the shop unlocked already: the menu
	// reads the list's length as the number of icons owned.
	if(!Owns(owned, icon))
	{
		owned.push_back(icon);
		engine::WriteIntList(store, keys.*kind.ownedKey, owned);
	}
	store.SetInt(keys.*kind.selectedKey, icon);
	candidates.erase(std::find(candidates.begin(), candidates.end(), icon));
	engine::WriteIntList(store, kind.candidatesKey, candidates);
	store.SetInt(kind.firstClaimKey, 1);
}
