#include "GameJniTest.h"

#include "tests/engine/jni/TestJvm.h"

#include "game/ads/EmailManager.h"
#include "game/ads/MoreGameManager.h"
#include "game/ads/MyADManager.h"
#include "game/ads/PolicyManager.h"
#include "game/ads/ZhuxiaoManager.h"
#include "game/data/GameData.h"
#include "game/shop/Shop.h"

#include "engine/platform/jni/EmbeddedJvm.h"
#include "engine/render/Button.h"
#include "engine/render/Canvas.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/render/UIRect.h"

#include <stdexcept>

using namespace engine;

namespace gamejni {

namespace {

using jnitest::Frame;

// Hides the function of the same name in jnitest and adds the class path, which the build passes
// in as two macros. A null result means the JVM did not start, and SetUp turns it into a failure
// with the reason.
EmbeddedJvm *TestJvm()
{
	return jnitest::TestJvm({MARCH_GAME_JNI_CLASS_PATH, MARCH_ANDROID_CLASS_PATH});
}

GameObject &Rect(World &world, const std::string &name, GameObject &parent, Vec2 at, Vec2 size)
{
	GameObject &object = world.CreateObject(name, &parent);
	auto &rect = object.AddComponent<UIRect>();
	rect.anchoredPosition = at;
	rect.sizeDelta = size;
	return object;
}

// Fills its parent: the anchors sit at the parent's opposite corners and the zero size adds
// nothing to that span.
GameObject &Stretched(World &world, const std::string &name, GameObject &parent)
{
	GameObject &object = world.CreateObject(name, &parent);
	auto &rect = object.AddComponent<UIRect>();
	rect.anchorMin = {0.f, 0.f};
	rect.anchorMax = {1.f, 1.f};
	rect.sizeDelta = {0.f, 0.f};
	return object;
}

Image &Picture(World &world, const std::string &name, GameObject &parent, Vec2 at)
{
	Image &image = Rect(world, name, parent, at, {150.f, 150.f}).AddComponent<Image>();
	// Pictures do not catch clicks, so an icon cannot take the click meant for a get button in the
	// same place.
	image.raycastTarget = false;
	return image;
}

} // namespace

JniBridgeSettings BridgeSettings()
{
	JniBridgeSettings settings;
	settings.activityClass = "com/marchlands/gametest/GameActivity";
	settings.activityField = "currentActivity";
	// Typed as the platform's base class, as on Android.
	settings.activityType = "Lcom/marchlands/gametest/Activity;";
	settings.messageClass = "com/marchlands/gametest/GameMessages";
	settings.messageMethod = "sendMessage";
	return settings;
}

// The references are bound to parts of the harness, which is declared before them and so already
// exists. If the JniBridge constructor throws, UseBridge is never reached and the harness keeps
// its own bridge.
GameScene::GameScene(JavaVM *vm, const JniBridgeSettings &settings) : world(harness.GetWorld()), store(harness.Store())
{
	jni = std::make_unique<JniBridge>(vm, harness.Messages(), settings);
	harness.UseBridge(*jni);
}

GameScene::~GameScene()
{
	// The JNI bridge goes before the harness; what the world asks while it
	// is torn down reaches the harness's own recording bridge.
	harness.UseBridge(harness.Bridge());
}

// Runs no frame. The controls already put their questions to the bridge during the load, but the
// answers stay queued until the harness steps, so a test can look at the two stages separately.
void GameScene::Load()
{
	world.LoadScene([this](World &) { Build(); });
}

void GameScene::Open()
{
	Load();
	harness.Step();
}

GameObject &GameScene::Object(const std::string &pathOrName)
{
	GameObject *found = world.Find(pathOrName);
	Require(found != nullptr, "the scene has no \"" + pathOrName + "\"");
	return *found;
}

// Needs a loaded scene, because the panel goes under "Canvas". It is made inactive before the hook
// is added, which leaves the caller time to set the hook's flags; they take effect when Show
// activates the panel.
JumpSceneOpenAD &GameScene::HookPanel(const std::string &name)
{
	GameObject &panel = world.CreateObject(name, &Object("Canvas"));
	panel.AddComponent<UIRect>();
	panel.SetActive(false);
	return panel.AddComponent<JumpSceneOpenAD>();
}

void GameScene::Show(const std::string &name)
{
	GameObject &object = Object(name);
	object.SetActive(true);
	harness.Step();
	object.SetActive(false);
}

// The path must match the names given in Build: icon 2 is "Canvas/ShopPanel/Player Items/Player
// 2/Get". Icon 0 is free and has no such object.
std::string GameScene::GetButton(int icon)
{
	return "Canvas/ShopPanel/Player Items/Player " + std::to_string(icon) + "/Get";
}

GameObject &GameScene::Control(const std::string &name, GameObject &parent, float y)
{
	GameObject &object = Rect(world, name, parent, {0.f, y}, {300.f, 100.f});
	object.AddComponent<Image>().sprite = "ui/button";
	object.AddComponent<Button>();
	return object;
}

void GameScene::Build()
{
	world.CreateObject("Managers").AddComponent<GameData>();
	world.CreateObject("MyADManager").AddComponent<MyADManager>();
	// Looked up before the shop is built, because the get buttons below bind their second call to
	// this object.
	GameObject &ads = Object("MyADManager");
	GameObject &canvas = world.CreateObject("Canvas");
	canvas.AddComponent<Canvas>();

	GameObject &panel = Stretched(world, "Publisher", canvas);
	GameObject &label = Control("EmailLabel", panel, 400.f);
	label.AddComponent<Text>().text = "scene text";
	EmailManager &email = label.AddComponent<EmailManager>();
	email.EmailNum = &label.Get<Text>();
	email.EmailDomain = Domain;
	Control("MoreGameBtn", panel, 200.f).AddComponent<MoreGameManager>();
	Control("PolicyBtn", panel, 0.f).AddComponent<PolicyManager>();
	Control("ZhuxiaoBtn", panel, -200.f).AddComponent<ZhuxiaoManager>();

	// The shop, above the settings panel's controls: what its start needs,
	// and three player icons to unlock.
	GameObject &shopPanel = Stretched(world, "ShopPanel", canvas);
	Shop &shop = shopPanel.AddComponent<Shop>();
	shop.CoinAmountTMP = &Rect(world, "CoinAmountTMP", shopPanel, {0.f, 850.f}, {300.f, 80.f}).AddComponent<Text>();
	shop.SelectedItemSprite = "ui/selected";
	shop.UnSelectedItemSprite = "ui/unselected";
	const char *kinds[] = {"Player", "Soldier", "Colour"};
	// The player tab gets three items at x = -200, 0 and 200, the other two tabs one item each.
	// Only the player panel starts active, so its buttons are the ones that can be clicked.
	for(int tab = 0; tab < 3; ++tab)
	{
		GameObject &items = Stretched(world, std::string(kinds[tab]) + " Items", shopPanel);
		items.SetActive(tab == 0);
		shop.ItemPanels.emplace_back(items);
		const int count = tab == 0 ? PlayerIcons : 1;
		for(int i = 0; i < count; ++i)
		{
			Vec2 at{-200.f + 200.f * static_cast<float>(i), 700.f};
			GameObject &item = Picture(world, std::string(kinds[tab]) + " " + std::to_string(i), items, at).Owner();
			if(tab == 0)
				shop.PlayerIconImg.emplace_back(Picture(world, "Icon", item, {0.f, 0.f}));
			else if(tab == 1)
				shop.SoldierIconImg.emplace_back(Picture(world, "Icon", item, {0.f, 0.f}));
			// A free item still adds an empty entry, so that a get button's place in its list
			// equals the item's index. The player list ends as empty, button 1, button 2; skipping
			// the entry would shift both buttons down by one.
			if(tab != 0 || i == 0)
			{
				// Free items have no get button.
				(tab == 0 ? shop.PlayerIconGetBtn : tab == 1 ? shop.SoldierIconGetBtn : shop.ColorGetBtn).emplace_back();
				continue;
			}
			GameObject &get = Stretched(world, "Get", item);
			get.AddComponent<Image>().sprite = "ui/button";
			// The order matters: the first call tells the shop which icon is wanted, the second
			// asks for the video. The index i goes only to the shop, as the video call carries the
			// same 7, for "RewardPlayerIcon", whichever icon was clicked.
			get.AddComponent<Button>().onClick = {
				{&shopPanel, "Shop", "GetPlayerIcon", {i}}, {&ads, "MyADManager", "ShowAdReward", {7}}};
			shop.PlayerIconGetBtn.emplace_back(get);
		}
	}
	// One sprite per player icon, from "player0" to "player2", so the list is as long as the
	// player tab has items.
	for(int i = 0; i < PlayerIcons; ++i)
		shop.PlayerIconSprites.push_back("player" + std::to_string(i));
	shop.SoldierIconSprites = {"soldier0"};
	ShopColors colour;
	colour.MapColors = {{.1f, .2f, .3f, 1.f}, {.2f, .2f, .3f, 1.f}, {.3f, .2f, .3f, 1.f}, {.4f, .2f, .3f, 1.f}};
	colour.DarkColor = {.1f, .9f, .8f, 1.f};
	shop.PlayerColors = {colour};
	// The two previews stand at x = -300 and 300, each a ground picture with an icon picture made
	// after it at the same place.
	for(int k = 0; k < 2; ++k)
	{
		Vec2 at{-300.f + 600.f * static_cast<float>(k), -700.f};
		shop.MapInCircle.emplace_back(Picture(world, "Ground " + std::to_string(k), shopPanel, at));
		shop.IconInCircle.emplace_back(Picture(world, "Preview Icon " + std::to_string(k), shopPanel, at));
	}
}

void GameJniTest::SetUp()
{
	EmbeddedJvm *running = TestJvm();
	ASSERT_NE(running, nullptr) << "the test JVM did not start: " << jnitest::Problem();
	vm = running->Vm();
	env = running->Env();
	CallActivityClass("reset", {});
	// CallActivityClass records its failures without stopping the caller, so a reset that failed
	// has to be caught here before a scene is built on a Java side in an unknown state.
	ASSERT_FALSE(HasFailure());
	NewScene();
}

void GameJniTest::TearDown()
{
	// First, so the bridge's own teardown is checked too.
	scene.reset();
	// TearDown also runs when SetUp failed, so env may still be null. The message, and with it
	// TakeException, is evaluated only when the check fails, and then env is known to be set.
	EXPECT_FALSE(env && env->ExceptionCheck()) << "a Java exception is still pending: " << TakeException();
	EXPECT_EQ(JvmComplaints(), 0) << "the JVM complained during the test (see the jvm: lines above)";
}

void GameJniTest::NewScene()
{
	// Assigning the new scene directly would build it while the old one was still alive; the reset
	// makes sure the old bridge is gone before the next is made. After a failure scene stays null.
	scene.reset();
	try
	{
		scene = std::make_unique<GameScene>(vm, settings);
	}
	catch(const std::exception &error)
	{
		FAIL() << "the JNI bridge was not made: " << error.what();
	}
}

// Reads the record string by string: callText(i, k) gives string k of call i, and null ends the
// call. For a call {"video", "RewardColor"}, k = 0 and 1 give the two texts and k = 2 ends the
// inner loop. The texts arrive as plain bytes, without JNI's modified UTF-8 conversion.
Calls GameJniTest::RecordedCalls()
{
	Frame frame(env);
	jclass activity = env->FindClass(javaClass.c_str());
	jmethodID countMethod = env->GetStaticMethodID(activity, "callCount", "()I");
	jmethodID textMethod = env->GetStaticMethodID(activity, "callText", "(II)[B");
	jint count = env->CallStaticIntMethod(activity, countMethod);
	Calls calls;
	for(jint i = 0; i < count && !env->ExceptionCheck(); ++i)
	{
		calls.emplace_back();
		for(jint k = 0;; ++k)
		{
			auto bytes = static_cast<jbyteArray>(env->CallStaticObjectMethod(activity, textMethod, i, k));
			// JNI permits few calls while an exception is pending, so both loops stop at the first
			// one; the check at the end then reports it.
			if(env->ExceptionCheck() || !bytes)
				break;
			std::string text(static_cast<std::size_t>(env->GetArrayLength(bytes)), '\0');
			env->GetByteArrayRegion(bytes, 0, static_cast<jsize>(text.size()), reinterpret_cast<jbyte *>(text.data()));
			// Released at once, so that local references do not pile up with the number of strings
			// read.
			env->DeleteLocalRef(bytes);
			calls.back().push_back(std::move(text));
		}
	}
	EXPECT_FALSE(env->ExceptionCheck()) << "reading the recorded calls failed: " << TakeException();
	return calls;
}

void GameJniTest::ClearCalls()
{
	CallActivityClass("clearCalls", {});
}

void GameJniTest::SetActivity(const char *kind)
{
	CallActivityClass("setActivity", {kind});
}

void GameJniTest::Answer(const char *question, const char *value)
{
	CallActivityClass("answer", {question, value});
}

void GameJniTest::WatchVideos(const char *dispatcher)
{
	CallActivityClass("watchVideos", {dispatcher});
}

void GameJniTest::CallBack(const char *objectName, const char *methodName, const char *argument)
{
	CallActivityClass("callBack", {objectName, methodName, argument});
}

// The signature is built from the number of arguments, so the Java method must take exactly that
// many strings. Answer("SetPolicy", nullptr) looks for "(Ljava/lang/String;Ljava/lang/String;)V":
// a null still counts as an argument and arrives as Java null.
void GameJniTest::CallActivityClass(const char *method, const std::vector<const char *> &arguments)
{
	Frame frame(env);
	std::string signature = "(";
	std::vector<jvalue> values;
	for(const char *argument : arguments)
	{
		signature += "Ljava/lang/String;";
		jvalue value;
		value.l = argument ? env->NewStringUTF(argument) : nullptr;
		values.push_back(value);
	}
	signature += ")V";
	jclass type = env->FindClass(javaClass.c_str());
	jmethodID id = type ? env->GetStaticMethodID(type, method, signature.c_str()) : nullptr;
	// A failed lookup of the class or the method leaves a Java exception pending. TakeException
	// puts it into the message and clears it, so TearDown does not report it a second time.
	if(!id)
	{
		ADD_FAILURE() << javaClass << " has no static void " << method << signature << ": " << TakeException();
		return;
	}
	// The array form of the call is used because the number of arguments is known only at run
	// time.
	env->CallStaticVoidMethodA(type, id, values.data());
	if(env->ExceptionCheck())
		ADD_FAILURE() << javaClass << "." << method << " threw " << TakeException();
}

std::string GameJniTest::TakeException()
{
	return jnitest::TakeException(env);
}

} // namespace gamejni
