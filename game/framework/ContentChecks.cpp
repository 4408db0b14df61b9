/*
 * Inspects a built world and its content folder and gathers every finding as a line of text, so
 * one run reports many problems instead of stopping at the first. Run starts with the controllers
 * that the scene depends on, then walks the trees of scene objects and templates, testing each
 * object's sprites, sounds, button bindings and text. Fields are reached by their registered class
 * and field names, which ties the tables below to the names each class registers. Findings pass
 * through Report, which puts the source file in front, and the file lookups share one cache.
 */
#include "game/framework/ContentChecks.h"

#include "engine/core/Binding.h"
#include "engine/platform/services/AudioSource.h"
#include "engine/render/Button.h"
#include "engine/render/Camera.h"
#include "engine/render/Canvas.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/render/UIRect.h"
#include "game/ads/MyADManager.h"
#include "game/audio/MySoundManager.h"
#include "game/audio/SoundManager.h"
#include "game/battle/BattleLayers.h"
#include "game/campaign/GameFinishAnim.h"
#include "game/control/MyArea.h"
#include "game/control/UIAnimation.h"
#include "game/data/GameData.h"
#include "game/flow/OfflineEarning.h"
#include "game/flow/UIManager.h"
#include "game/framework/SceneSetup.h"
#include "game/shop/Shop.h"

#include <algorithm>
#include <string_view>

namespace {

// Fields that hold sprite ids, by class; classes not registered are skipped.
const std::vector<std::pair<std::string, std::string>> SpriteFields = {
	{"SpriteRenderer", "sprite"}, {"Image", "sprite"},
	{"ColorManager", "PlayerIconSprite"}, {"ColorManager", "SoldierIconSprite"},
	{"UIManager", "OrangeButtonSprite"}, {"UIManager", "GreyButtonSprite"}, {"UIManager", "MapCompletedImg"},
	{"SoundManager", "OnButtonSprite"}, {"SoundManager", "OffButtonSprite"},
	{"SpawnSoldier", "MySprite"}, {"SpawnSoldier", "SoldierSprite"},
	{"Shop", "TapMenuSelectedBtnSprite"}, {"Shop", "TapMenuUnSelectedBtnSprite"},
	{"Shop", "SelectedItemSprite"}, {"Shop", "UnSelectedItemSprite"},
	{"Shop", "PlayerIconSprites"}, {"Shop", "SoldierIconSprites"},
	{"GameFinishAnim", "sprite"},
};

// Scene references each controller needs; a null one ends its operations.
const std::vector<std::pair<std::string, std::vector<std::string>>> RequiredFields = {
	{"UIManager", {"TotalSoldierBar", "BarImg", "MainMenu", "GoPanel", "GoText", "InGamePanel", "YouWon",
		"WinPanelLight", "NoThanks_Btn", "FailPanel", "YouLose", "GameFinishPanel", "ExitGamePanel",
		"LeaveGamePanel", "ShopPanel", "RestoreBtn", "GiftPanel", "LevelIndexTMP", "LevelEarnCoinAmountTMP",
		"LevelBonusAdsCoinAmountTMP", "GiftBarParent", "GiftBarBg", "MapCompletedImgParent", "PlayBtn",
		"TotalCoinTMP", "StartUnitsLevelTMP", "StartUnitsCoinTMP", "StartUnitsCountTMP", "PoduceSpeedLevelTMP",
		"PoduceSpeedCoinTMP", "PoduceSpeedTimeTMP", "OfflineLevelTMP", "OfflineCoinTMP", "OfflineAmountTMP",
		"UpdateButtonsImg", "StartUnitsAds", "StartUnitsGold", "ProduceSpeedsAds", "ProduceSpeedsAdsGold",
		"OfflineAds", "OfflineGold"}},
	{"SoundManager", {"SettingPanel", "Music", "ButtonSound", "DamageSound", "FindSoldier", "WarStart", "Go",
		"MusicBtnImg", "SoundBtnImg", "VibrateBtnImg"}},
	{"UIAnimation", {"Finger", "FingerParent"}},
	{"OfflineEarning", {"Arrow", "LightImg", "NoThankBtn", "AdsCoinAmount_TMP", "Time_TMP",
		"OfflineEarningCoinAmount_TMP"}},
	{"Shop", {"CoinAmountTMP", "TapBarBtns", "ItemPanels", "MapInCircle", "IconInCircle", "Soldiers",
		"PlayerIconSprites", "PlayerIconImg", "SoldierIconSprites", "SoldierIconImg", "PlayerColors"}},
	{"GiftBox", {"GiftBoxAnim", "GiftImgBg", "GiftItemSprite", "ClaimBtn"}},
	{"GameFinishAnim", {"TimerBar", "NoThanksBtn", "Circle", "CircleParent", "NewSoldier"}},
};

} // namespace

ContentChecks::ContentChecks(const std::filesystem::path &contentDir, const engine::World &world,
	const ContentSources &sources)
	: contentDir(contentDir), world(world), sources(sources)
{
}

// The list of problems is not emptied first, so a second run on the same object would add to the
// findings of the first.
std::vector<std::string> ContentChecks::Run()
{
	Controllers();
	Campaign();
	Languages();
	for(const auto &root : world.Roots())
		Walk(*root);
	for(const auto &root : world.Templates())
		Walk(*root);
	ArtFiles();
	return problems;
}

// Says where to look for an object. For a template it gives the prefab's file and the path with an
// @ before the root's name; for a scene object it gives the scene file and path, followed by the
// prefab it came from, if there is one.
std::string ContentChecks::Where(const engine::GameObject &object) const
{
	if(object.IsTemplate())
	{
		const engine::GameObject *root = &object;
		while(root->Parent())
			root = root->Parent();
		// The root's name is cut off the front of the path and put back after the @, which relies
		// on a path starting with its root's name.
		std::string inside = object.Path().substr(root->Name().size());
		return sources.FileOfPrefab(root->Name()) + ": @" + root->Name() + inside;
	}
	std::string path = object.Path();
	std::string where = sources.FileOf(path) + ": " + path;
	std::string prefab = sources.PrefabOf(path);
	return prefab.empty() ? where : where + " " + prefab;
}

void ContentChecks::Report(const engine::GameObject &object, const std::string &what)
{
	problems.push_back(Where(object) + ": " + what);
}

// For findings that have no object to point at, such as a missing camera.
void ContentChecks::Report(const std::string &what)
{
	problems.push_back(sources.FileOf("") + ": " + what);
}

// Controllers and their scene references.
void ContentChecks::Controllers()
{
	// The empty test has to come first, because front() on an empty list is undefined.
	const auto &roots = world.Roots();
	if(roots.empty() || !roots.front()->TryGet<SceneSetup>())
		Report("the first object must carry SceneSetup (the physics layers and the single pointer)");

	const engine::Camera *camera = engine::Camera::Main(world);
	if(!camera || !camera->Owner().CompareTag("MainCamera"))
		Report("no active camera tagged \"MainCamera\"");
	Only<engine::Canvas>("Canvas");
	Only<GameData>("GameData");
	Only<UIAnimation>("UIAnimation");
	Only<SoundManager>("SoundManager");
	// The pointer is tested before it is used, here and in the checks below, so an absent
	// controller does not end the run.
	if(const auto *offline = Only<OfflineEarning>("OfflineEarning"); offline && !offline->Owner().ActiveInHierarchy())
		Report(offline->Owner(), "the offline earnings panel must be active at scene start, so its start runs");
	if(MySoundManager *music = Only<MySoundManager>("MySoundManager"); music && music->Owner().Parent())
		Report(music->Owner(), "MySoundManager must be a root object to be kept across reloads");

	if(MyArea *drag = Only<MyArea>("MyArea"))
	{
		// The fields are bit masks with one bit per layer. With the layers named in the messages,
		// the player's mask is 1 << 8 = 256, and the targets are 64 + 512 = 576 for layers 6 and
		// 9. The comparison is exact, so an extra layer is reported just like a missing one.
		std::uint32_t own = 1u << BattleLayer::Player;
		std::uint32_t targets = (1u << BattleLayer::Opponent) | (1u << BattleLayer::Neutral);
		if(drag->MyLayer != own)
			Report(drag->Owner(), "MyArea.MyLayer is " + std::to_string(drag->MyLayer) + ", expected "
				+ std::to_string(own) + " (layer 8, the player's areas)");
		if(drag->EnemyLayer != targets)
			Report(drag->Owner(), "MyArea.EnemyLayer is " + std::to_string(drag->EnemyLayer) + ", expected "
				+ std::to_string(targets) + " (layers 6 and 9, opponent and neutral areas)");
	}
	if(UIManager *ui = Only<UIManager>("UIManager"))
		MenuButtons(*ui);
	Panels();

	// Goes through the scene's trees once for each class in the table. Templates are not included.
	for(const auto &[className, fields] : RequiredFields)
		for(const auto &root : world.Roots())
			Required(*root, className, fields);
}

// Tests one object and then its children, so a controller is found at any depth.
void ContentChecks::Required(const engine::GameObject &object, const std::string &className, const std::vector<std::string> &fields)
{
	for(const auto &component : object.Components())
	{
		// Compares the exact registered name; a class derived from the listed one does not match.
		if(component->Info().name != className)
			continue;
		for(const std::string &name : fields)
			if(const engine::FieldInfo *field = component->Info().FindField(name))
			{
				// The field is judged by its JSON form, which lets one test serve single
				// references and lists. Null, an empty list, or a list with a null in it, such as
				// [a, null, b], count as unset; zero, false and an empty string do not.
				nlohmann::json value = field->write(*component);
				bool unset = value.is_null() || (value.is_array() && value.empty())
					|| (value.is_array() && std::any_of(value.begin(), value.end(), [](const auto &v) { return v.is_null(); }));
				if(unset)
					Report(object, className + "." + name + " is not set");
			}
	}
	for(const auto &child : object.Children())
		Required(*child, className, fields);
}

void ContentChecks::MenuButtons(const UIManager &ui)
{
	// Null entries are passed over, as the required fields already report them. The number of
	// children is tested before Child(1) is asked for.
	for(std::size_t i = 0; i < ui.UpdateButtonsImg.size(); ++i)
		if(const engine::Image *button = ui.UpdateButtonsImg[i].Get();
			button && (button->Owner().ChildCount() < 2 || !button->Owner().Child(1).TryGet<engine::Image>()))
			Report(button->Owner(), "an upgrade button's second child must carry the image that follows its state");
	// The upgrade table of the menu uses the button indices 0, 1 and 2.
	if(ui.UpdateButtonsImg.size() != 3)
		Report(ui.Owner(), "UIManager.UpdateButtonsImg lists " + std::to_string(ui.UpdateButtonsImg.size())
			+ " buttons, expected 3 (start units, production speed, offline earnings)");
	if(const engine::GameObject *marks = ui.MapCompletedImgParent.Get())
	{
		// UIManager::GiftBar takes one mark per level by position, and its largest layout is for
		// four levels.
		if(marks->ChildCount() < 4)
			Report(*marks, "the gift bar has " + std::to_string(marks->ChildCount()) + " level marks, expected 4");
		for(const auto &mark : marks->Children())
			if(!mark->TryGet<engine::Image>())
				Report(*mark, "a level mark of the gift bar needs an Image");
	}
}

// The advertisement dispatcher, the fail panel and the shop.
void ContentChecks::Panels()
{
	if(const MyADManager *ads = Only<MyADManager>("MyADManager"); ads && ads->Owner().Parent())
		Report(ads->Owner(), "MyADManager must be a root object: it is kept across reloads, and the native layer"
			" calls the rewards back on it by its name");
	std::vector<GameFinishAnim *> finish;
	for(const auto &root : world.Roots())
		root->GetAllInChildren(finish, true);
	for(const GameFinishAnim *panel : finish)
	{
		SoldierTemplate(panel->Owner(), panel->NewSoldier.Get());
		// An unset marker is left to the required fields; this tests just the kind of object it
		// is.
		if(const engine::GameObject *circle = panel->Circle.Get(); circle && !circle->TryGet<engine::UIRect>())
			Report(*circle, "the rival marker must be a UI element (a UIRect)");
		// Compares lengths alone: two balloons with one height are reported, while the values
		// themselves are not looked at.
		if(panel->Ballon.size() != panel->MoveYPos.size() || panel->AirPort.size() != panel->AirPortMovePos.size())
			Report(panel->Owner(), "GameFinishAnim: every balloon needs its height and every aircraft its target");
		if(panel->Owner().ChildCount() < 4)
			Report(panel->Owner(), "the fail panel needs at least the four children that stay shown during the air support");
	}
	std::vector<Shop *> shops;
	for(const auto &root : world.Roots())
		root->GetAllInChildren(shops, true);
	for(const Shop *shop : shops)
	{
		// The numbers are exact, so a fourth tab or panel is reported as well.
		if(shop->TapBarBtns.size() != 3 || shop->ItemPanels.size() != 3)
			Report(shop->Owner(), "the shop needs three tabs and three item panels (icons, soldiers, colours)");
		if(shop->PlayerIconImg.size() != shop->PlayerIconSprites.size()
			|| shop->SoldierIconImg.size() != shop->SoldierIconSprites.size())
			Report(shop->Owner(), "the shop needs one item image per icon of each catalogue");
		// Four shades are the minimum and more are accepted. The index in the message counts from
		// 0.
		for(std::size_t i = 0; i < shop->PlayerColors.size(); ++i)
			if(shop->PlayerColors[i].MapColors.size() < 4)
				Report(shop->Owner(), "Shop.PlayerColors[" + std::to_string(i) + "] needs four shades");
	}
}

// Tests an object first and then its children, so findings come out in the order of the tree.
void ContentChecks::Walk(const engine::GameObject &object)
{
	for(const auto &component : object.Components())
	{
		const std::string &className = component->Info().name;
		// The loop goes on after a match, because a class can have several sprite fields; Shop has
		// six.
		for(const auto &[owner, fieldName] : SpriteFields)
			if(owner == className)
				if(const engine::FieldInfo *field = component->Info().FindField(fieldName))
					Sprites(object, className + "." + fieldName, field->write(*component));
		// A cast and not a name comparison, so classes derived from AudioSource are tested too,
		// and the same goes for Button below.
		if(const auto *source = dynamic_cast<const engine::AudioSource *>(component.get()))
			Clip(object, source->Clip());
		if(const auto *button = dynamic_cast<const engine::Button *>(component.get()))
			Bindings(object, *button);
	}
	Label(object);
	TextSize(object);
	for(const auto &child : object.Children())
		Walk(*child);
}

namespace {

// The canvas is 1080 units wide; on a 360 CSS px wide phone, with the margin
// the window keeps, 36 units are about 11.4 CSS px, the least that reads at
// arm's length.
constexpr float LeastFontSize = 36.f;

} // namespace

void ContentChecks::TextSize(const engine::GameObject &object)
{
	// World labels are sized in world units and follow the camera instead.
	const auto *text = object.TryGet<engine::Text>();
	// A size of exactly 36 passes.
	if(!text || !object.TryGet<engine::UIRect>() || text->fontSize >= LeastFontSize)
		return;
	// The message drops the fraction, so a size of 35.5 is reported as 35.
	Report(object, "Text.fontSize " + std::to_string(static_cast<int>(text->fontSize)) + " is below "
		+ std::to_string(static_cast<int>(LeastFontSize)) + ", too small to read on a phone");
}

// Takes a single id or a list of them and calls itself for each item, so one entry in the table
// covers fields such as Shop's PlayerIconSprites.
void ContentChecks::Sprites(const engine::GameObject &object, const std::string &field, const nlohmann::json &value)
{
	if(value.is_array())
	{
		for(const auto &item : value)
			Sprites(object, field, item);
		return;
	}
	// An unset sprite is no problem here; the fields that must be set are listed in
	// RequiredFields.
	if(!value.is_string() || value.get<std::string>().empty())
		return;
	std::string id = value.get<std::string>();
	if(!Exists("art", id, ".svg"))
		Report(object, field + " names the sprite \"" + id + "\", but there is no art/" + id + ".svg");
}

// Unlike a sprite, an empty clip is reported. One of the two sound formats is enough.
void ContentChecks::Clip(const engine::GameObject &object, const std::string &clip)
{
	if(clip.empty())
		Report(object, "AudioSource.clip is not set");
	// The audio device plays either, as SdlAudioDevice::FileOf finds them.
	else if(!Exists("sounds", clip, ".wav") && !Exists("sounds", clip, ".ogg"))
		Report(object, "AudioSource.clip names \"" + clip + "\", but there is no sounds/" + clip + ".wav or .ogg");
}

void ContentChecks::Bindings(const engine::GameObject &object, const engine::Button &button)
{
	Bindings(object, button.onPress, "onPress");
	Bindings(object, button.onClick, "onClick");
}

void ContentChecks::Bindings(const engine::GameObject &object, const std::vector<engine::Binding> &list, const char *event)
{
	// Compared as text through string_view; comparing the two pointers would not compare the
	// names.
	const bool onPress = std::string_view(event) == "onPress";
	for(std::size_t i = 0; i < list.size(); ++i)
	{
		const engine::Binding &binding = list[i];
		std::string which = std::string("Button.") + event + "[" + std::to_string(i) + "] (" + binding.component + "."
			+ binding.method + ")";
		const engine::GameObject *target = binding.target.Get();
		if(!target)
		{
			Report(object, which + " has no target");
			// The tests below all read the target, so nothing more can be said about this binding.
			continue;
		}
		bool carries = std::any_of(target->Components().begin(), target->Components().end(),
			[&](const auto &component) { return component->Info().name == binding.component; });
		// The run goes on after this finding, so one binding can be reported for several reasons.
		if(!carries)
			Report(object, which + ": \"" + target->Path() + "\" carries no " + binding.component);
		if(binding.method == "ButtonAnim")
		{
			// The list is tested before its first element is read, and get_if gives null if that
			// argument is not an object reference. A missing argument, one of another type and a
			// reference to another object thus all end in the same finding.
			const auto *pressed = binding.args.empty() ? nullptr : std::get_if<engine::Ref<engine::GameObject>>(&binding.args[0]);
			if(!pressed || pressed->Get() != &object)
				Report(object, which + " must pulse the button itself");
			// The pulse and its click sound answer the finger going down.
			if(!onPress)
				Report(object, which + " pulses on the release; bind it under onPress");
		}
	}
}

// Answers from the cache where it can, under a key such as "art/coin.svg", since many objects
// share the same sprite or clip.
bool ContentChecks::Exists(const char *folder, const std::string &id, const char *extension)
{
	std::string key = std::string(folder) + "/" + id + extension;
	auto cached = files.find(key);
	if(cached != files.end())
		return cached->second;
	// Ids are plain names: no folders, nothing that climbs out.
	bool plain = id.find('/') == std::string::npos && id.find('\\') == std::string::npos && id.find("..") == std::string::npos;
	// With an error code, is_regular_file does not throw; a path that cannot be read counts as not
	// found.
	std::error_code ignored;
	// The test for a plain name comes first, so an id with a slash or ".." is refused without
	// touching the disk.
	bool found = plain && std::filesystem::is_regular_file(contentDir / folder / (id + extension), ignored);
	// Misses are kept too, so a file added while the checks run is not noticed by the same object.
	files.emplace(key, found);
	return found;
}

