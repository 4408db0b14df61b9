#pragma once
// The shop panel built in code the way the scene authors it, with the
// advertisement dispatcher beside it. The panel starts hidden; Open() shows
// it and runs the frame of its start.
//
// Catalogues: four player icons ("player0".."player3"), five soldier icons
// ("soldier0".."soldier4") and three colours whose four shades are told
// apart by their red value (colour c, shade s: red c / 10 + s / 100). Item 0
// of every catalogue is free; every other item has a get button over it,
// bound to its Get... method and then to the catalogue's advertisement.
//
// Object names: tabs "Tab 0".."Tab 2"; items "Player 2", "Soldier 3",
// "Colour 1" under "Player Items" and its siblings (Item() gives the path),
// each with its picture "Icon" and, from item 1 on, its "Get" button;
// preview "Ground 0/1", "Preview Icon 0/1", "Preview Soldier 0..4".

#include "game/ads/MyADManager.h"
#include "game/data/GameData.h"
#include "game/shop/Shop.h"

#include "engine/backends/headless/Harness.h"
#include "engine/core/World.h"
#include "engine/render/Button.h"
#include "engine/render/Canvas.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/render/UIRect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace shoptest {

using engine::Vec2;

inline engine::Color Shade(int colour, int shade)
{
	return {static_cast<float>(colour) / 10.f + static_cast<float>(shade) / 100.f, .2f, .3f, 1.f};
}

inline engine::Color Dark(int colour)
{
	return {static_cast<float>(colour) / 10.f, .9f, .8f, 1.f};
}

class ShopScene {
public:
	static constexpr int PlayerIcons = 4;
	static constexpr int SoldierIcons = 5;
	static constexpr int Colours = 3;
	static constexpr int PreviewSoldiers = 5;

	void Load()
	{
		world.LoadScene([this](engine::World &) { Build(); });
	}

	/// Shows the panel and runs its start.
	void Open()
	{
		if(world.Roots().empty())
			Load();
		Object("ShopPanel").SetActive(true);
		harness.Step();
	}

	Shop &Panel() { return Shop::Get(); }

	engine::GameObject &Object(const std::string &pathOrName)
	{
		engine::GameObject *found = world.Find(pathOrName);
		engine::Require(found != nullptr, "the scene has no \"" + pathOrName + "\"");
		return *found;
	}
	engine::Image &Picture(const std::string &pathOrName) { return Object(pathOrName).Get<engine::Image>(); }

	/// The path of an item button of a catalogue: "Player", "Soldier" or
	/// "Colour".
	static std::string Item(const std::string &kind, int item)
	{
		return "Canvas/ShopPanel/" + kind + " Items/" + Name(kind, item);
	}
	static std::string Name(const std::string &kind, int item) { return kind + " " + std::to_string(item); }
	bool GetShown(const std::string &kind, int item) { return Object(Item(kind, item) + "/Get").ActiveSelf(); }
	bool Selected(const std::string &kind, int item) { return Picture(Item(kind, item)).sprite == "ui/selected"; }

	engine::Harness harness;
	engine::World &world = harness.GetWorld();
	engine::KeyValueStore &store = harness.Store();

private:
	engine::GameObject &Rect(const std::string &name, engine::GameObject &parent, Vec2 at, Vec2 size)
	{
		engine::GameObject &object = world.CreateObject(name, &parent);
		auto &rect = object.AddComponent<engine::UIRect>();
		rect.anchoredPosition = at;
		rect.sizeDelta = size;
		return object;
	}

	engine::GameObject &Stretched(const std::string &name, engine::GameObject &parent)
	{
		engine::GameObject &object = world.CreateObject(name, &parent);
		auto &rect = object.AddComponent<engine::UIRect>();
		rect.anchorMin = {0.f, 0.f};
		rect.anchorMax = {1.f, 1.f};
		rect.sizeDelta = {0.f, 0.f};
		return object;
	}

	engine::Image &Decoration(const std::string &name, engine::GameObject &parent, Vec2 at)
	{
		engine::Image &image = Rect(name, parent, at, {80.f, 80.f}).AddComponent<engine::Image>();
		image.raycastTarget = false;
		return image;
	}

	engine::Button &Control(engine::GameObject &object, std::vector<engine::Binding> bindings)
	{
		object.AddComponent<engine::Image>().sprite = "ui/button";
		engine::Button &button = object.AddComponent<engine::Button>();
		button.onClick = std::move(bindings);
		return button;
	}

	void Build()
	{
		world.CreateObject("Managers").AddComponent<GameData>();
		world.CreateObject("MyADManager").AddComponent<MyADManager>();
		// Bound by name, as the content loader binds: after a reload that is
		// the dispatcher kept from the first load, not the copy just made.
		engine::GameObject &ads = Object("MyADManager");

		engine::GameObject &canvas = world.CreateObject("Canvas");
		canvas.AddComponent<engine::Canvas>();
		engine::GameObject &panel = Stretched("ShopPanel", canvas);
		panel.SetActive(false);
		Shop &shop = panel.AddComponent<Shop>();

		shop.CoinAmountTMP = &Rect("CoinAmountTMP", panel, {0.f, 850.f}, {300.f, 80.f}).AddComponent<engine::Text>();
		shop.TapMenuSelectedBtnSprite = "ui/tab_on";
		shop.TapMenuUnSelectedBtnSprite = "ui/tab_off";
		shop.SelectedItemSprite = "ui/selected";
		shop.UnSelectedItemSprite = "ui/unselected";

		const char *kinds[] = {"Player", "Soldier", "Colour"};
		const char *getters[] = {"GetPlayerIcon", "GetSoldierIcon", "GetColor"};
		const char *selects[] = {"SelectPlayerIcon", "SoldierIconSelect", "SelectColor"};
		const int counts[] = {PlayerIcons, SoldierIcons, Colours};
		std::vector<engine::Ref<engine::GameObject>> *getButtons[] = {&shop.PlayerIconGetBtn, &shop.SoldierIconGetBtn,
			&shop.ColorGetBtn};
		for(int tab = 0; tab < 3; ++tab)
		{
			engine::GameObject &button = Rect("Tab " + std::to_string(tab), panel,
				{-300.f + 300.f * static_cast<float>(tab), 700.f}, {250.f, 100.f});
			Control(button, {{&panel, "Shop", "TapBarBtn", {tab}}});
			shop.TapBarBtns.emplace_back(button.Get<engine::Image>());

			engine::GameObject &items = Stretched(std::string(kinds[tab]) + " Items", panel);
			items.SetActive(tab == 0);
			shop.ItemPanels.emplace_back(items);
			for(int i = 0; i < counts[tab]; ++i)
			{
				engine::GameObject &item = Rect(Name(kinds[tab], i), items, {-400.f + 200.f * static_cast<float>(i), 0.f},
					{150.f, 150.f});
				Control(item, {{&panel, "Shop", selects[tab], {i}}});
				engine::Image &picture = Decoration("Icon", item, {0.f, 0.f});
				if(tab == 0)
					shop.PlayerIconImg.emplace_back(picture);
				else if(tab == 1)
					shop.SoldierIconImg.emplace_back(picture);
				if(i == 0)
				{
					// The free item has no get button.
					getButtons[tab]->emplace_back();
					continue;
				}
				engine::GameObject &get = Stretched("Get", item);
				Control(get, {{&panel, "Shop", getters[tab], {i}}, {&ads, "MyADManager", "ShowAdReward", {7 + tab}}});
				getButtons[tab]->emplace_back(get);
			}
		}

		for(int i = 0; i < PlayerIcons; ++i)
			shop.PlayerIconSprites.push_back("player" + std::to_string(i));
		for(int i = 0; i < SoldierIcons; ++i)
			shop.SoldierIconSprites.push_back("soldier" + std::to_string(i));
		for(int c = 0; c < Colours; ++c)
		{
			ShopColors colour;
			for(int s = 0; s < 4; ++s)
				colour.MapColors.push_back(Shade(c, s));
			colour.DarkColor = Dark(c);
			shop.PlayerColors.push_back(colour);
		}

		// The preview: two areas 600 units apart, the soldiers on the first.
		for(int k = 0; k < 2; ++k)
		{
			Vec2 at{-300.f + 600.f * static_cast<float>(k), -600.f};
			shop.MapInCircle.emplace_back(Decoration("Ground " + std::to_string(k), panel, at));
			shop.IconInCircle.emplace_back(Decoration("Preview Icon " + std::to_string(k), panel, at));
		}
		for(int s = 0; s < PreviewSoldiers; ++s)
			shop.Soldiers.emplace_back(Decoration("Preview Soldier " + std::to_string(s), panel, {-300.f, -600.f}).Owner());
	}
};

} // namespace shoptest
