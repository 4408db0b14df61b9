// The methods the scene binds to the panels' controls and the ones reached
// later by name (delayed calls, the advertisement rewards), as the content
// names them: a renamed method or a changed argument would only show when
// the scene loads.
#include "game/flow/RegisterFlow.h"

#include "engine/core/Registry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Bound {
	const char *component;
	const char *method;
	std::vector<engine::ArgKind> args;
};

using engine::ArgKind;

const std::vector<Bound> SceneBindings = {
	{"UIManager", "StartGame", {}},
	{"UIManager", "StartUnitsBtn", {ArgKind::Int}},
	{"UIManager", "PoduceSpeedBtn", {ArgKind::Int}},
	{"UIManager", "OfflineEarnBtn", {ArgKind::Int}},
	{"UIManager", "ShopPanelEnable", {ArgKind::Bool}},
	{"UIManager", "ExitGame", {ArgKind::Bool}},
	{"UIManager", "BackToMenuFromGame", {}},
	{"UIManager", "NextLevel", {}},
	{"UIManager", "levelFailNoThanks", {ArgKind::Bool}},
	{"UIManager", "GiftPanelNoThanksBtn", {}},
	{"UIManager", "GameFinish", {}},
	{"UIManager", "LeaveGame", {}},
	{"UIManager", "IsLeaveGame", {ArgKind::Bool}},
	{"UIManager", "MainMenuAcive", {}},
	{"UIManager", "Btn_Active", {}},
	{"UIManager", "InstertitialAdsShow", {}},
	{"UIManager", "ShowInsterstial", {}},
	{"UIManager", "RewardEarnCoin", {}},
	{"UIManager", "ShowStartUnitsAds", {}},
	{"UIManager", "ShowPoduceSpeedAds", {}},
	{"UIManager", "ShowOfflineAds", {}},
	{"GameManager", "CamGotoFirstPos", {}},
	{"GameManager", "SelectRedCircle", {}},
	{"OfflineEarning", "NoThanksBtnActive", {}},
	{"OfflineEarning", "PassiveOfflinePanel", {}},
	{"OfflineEarning", "OfflineNoThanksBtn", {}},
};

} // namespace

TEST(Bindings, EveryBoundMethodIsRegisteredByItsName)
{
	RegisterFlowClasses();
	for(const Bound &bound : SceneBindings)
	{
		const engine::ClassInfo *info = engine::Registry::Global().Find(bound.component);
		ASSERT_NE(info, nullptr) << bound.component;
		const engine::MethodInfo *method = info->FindMethod(bound.method);
		ASSERT_NE(method, nullptr) << bound.component << "." << bound.method;
		EXPECT_EQ(method->args, bound.args) << bound.component << "." << bound.method;
	}
}
