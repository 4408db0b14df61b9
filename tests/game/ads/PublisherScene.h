#pragma once
// The advertisement dispatcher and the publisher's controls, built in code
// the way the scene places them: "MyADManager" at the root, and on a canvas
// a settings panel "Publisher" with the customer-service label
// "EmailLabel", the service buttons "MoreGameBtn", "PolicyBtn" and
// "ZhuxiaoBtn", and a "HomeBtn" bound to ReturnHome.LoadScence. Panels that
// carry a screen hook are added by the test, hidden, and shown with Show().
//
// The native layer is the harness's recording bridge: it knows every
// activity method the game calls, unless a test says otherwise.

#include "game/ads/EmailManager.h"
#include "game/ads/JumpSceneOpenAD.h"
#include "game/ads/MoreGameManager.h"
#include "game/ads/MyADManager.h"
#include "game/ads/PolicyManager.h"
#include "game/ads/ReturnHome.h"
#include "game/ads/ZhuxiaoManager.h"

#include "engine/backends/headless/Harness.h"
#include "engine/core/World.h"
#include "engine/platform/services/RecordingBridge.h"
#include "engine/render/Button.h"
#include "engine/render/Canvas.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/render/UIRect.h"

#include <string>
#include <vector>

namespace adstest {

class PublisherScene {
public:
	static constexpr const char *Domain = "@marchlands.example";

	PublisherScene()
	{
		for(const char *method : {"SetEmail", "SetMoreGame", "SetPolicy", "SetZhuxiao", "MoreGame", "Policy", "Zhuxiao",
				"RewardPlayerIcon", "ShowStartUnitsAds", "OpenWin", "OpenGameUI", "OpenPaus"})
			harness.Bridge().AddMethod(method);
	}

	void Load()
	{
		world.LoadScene([this](engine::World &) { Build(); });
	}

	/// Loads and runs the first frame.
	void Open()
	{
		Load();
		harness.Step();
	}

	engine::GameObject &Object(const std::string &pathOrName)
	{
		engine::GameObject *found = world.Find(pathOrName);
		engine::Require(found != nullptr, "the scene has no \"" + pathOrName + "\"");
		return *found;
	}

	/// A hidden panel with a screen hook, for the test to set up.
	JumpSceneOpenAD &HookPanel(const std::string &name)
	{
		engine::GameObject &panel = world.CreateObject(name, &Object("Canvas"));
		panel.AddComponent<engine::UIRect>();
		panel.SetActive(false);
		return panel.AddComponent<JumpSceneOpenAD>();
	}

	/// Shows an object for one frame and hides it again.
	void Show(const std::string &name)
	{
		engine::GameObject &object = Object(name);
		object.SetActive(true);
		harness.Step();
		object.SetActive(false);
	}

	/// The methods the game has called on the activity, in order.
	std::vector<std::string> Methods()
	{
		std::vector<std::string> methods;
		for(const engine::BridgeCall &call : harness.Bridge().Calls())
			methods.push_back(call.method);
		return methods;
	}

	engine::Harness harness;
	engine::World &world = harness.GetWorld();

private:
	engine::GameObject &Control(const std::string &name, engine::GameObject &parent, float y)
	{
		engine::GameObject &object = world.CreateObject(name, &parent);
		auto &rect = object.AddComponent<engine::UIRect>();
		rect.anchoredPosition = {0.f, y};
		rect.sizeDelta = {300.f, 100.f};
		object.AddComponent<engine::Image>().sprite = "ui/button";
		object.AddComponent<engine::Button>();
		return object;
	}

	void Build()
	{
		world.CreateObject("MyADManager").AddComponent<MyADManager>();
		engine::GameObject &canvas = world.CreateObject("Canvas");
		canvas.AddComponent<engine::Canvas>();
		engine::GameObject &panel = world.CreateObject("Publisher", &canvas);
		auto &rect = panel.AddComponent<engine::UIRect>();
		rect.anchorMin = {0.f, 0.f};
		rect.anchorMax = {1.f, 1.f};
		rect.sizeDelta = {0.f, 0.f};

		engine::GameObject &label = Control("EmailLabel", panel, 400.f);
		label.AddComponent<engine::Text>().text = "scene text";
		EmailManager &email = label.AddComponent<EmailManager>();
		email.EmailNum = &label.Get<engine::Text>();
		email.EmailDomain = Domain;
		Control("MoreGameBtn", panel, 200.f).AddComponent<MoreGameManager>();
		Control("PolicyBtn", panel, 0.f).AddComponent<PolicyManager>();
		Control("ZhuxiaoBtn", panel, -200.f).AddComponent<ZhuxiaoManager>();
		engine::GameObject &home = Control("HomeBtn", panel, -400.f);
		home.AddComponent<ReturnHome>();
		home.Get<engine::Button>().onClick.push_back({&home, "ReturnHome", "LoadScence", {}});
	}
};

} // namespace adstest
