// Content can set every render field by name, and the dump shows them:
// each class's registered fields read a value from JSON and write back the
// same value.
#include "engine/core/World.h"
#include "engine/render/Button.h"
#include "engine/render/Camera.h"
#include "engine/render/Canvas.h"
#include "engine/render/Image.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/RenderClasses.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Text.h"
#include "engine/render/UIRect.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace engine;
using ::testing::UnorderedElementsAreArray;

namespace {

// Reading a field requires a context even if the value has no object to look up. The binding lists
// in the table are empty, so a call to Resolve means that a field treated plain data as a path.
class NoPaths : public LoadContext {
public:
	void Resolve(const std::string &path, std::function<void(GameObject *)>) override
	{
		ADD_FAILURE() << "no field here holds a path, yet " << path << " was resolved";
	}
};

// The keys of the JSON text also serve as the list of names the class must register, so a field
// added to a class needs an entry in its row.
struct ClassCase {
	const char *name;
	const char *fields;
};

// Every field with a value unlike its default, exactly representable, so
// the written value must equal the one read.
const ClassCase classCases[] = {
	{"SpriteRenderer", R"({"sprite": "area_castle", "color": [1, 0.5, 0.25, 0.75], "materialColor": [0, 0.5, 1, 1],
		"sortingOrder": 3, "size": [2, 0.5], "flipX": true, "polygon": [[0, 0], [1, 0], [0, 1]]})"},
	{"LineRenderer", R"({"start": [1, 2, 0], "end": [-3, 4, 0.5], "width": 0.25, "color": [0, 0, 1, 0.5],
		"sortingOrder": -2})"},
	{"Camera", R"({"orthographicSize": 7.5, "backgroundColor": [0.25, 0.5, 0.75, 1]})"},
	{"Canvas", R"({"referenceSize": [720, 1280], "match": 0.25, "sortingOrder": 4})"},
	{"UIRect", R"({"anchorMin": [0, 0.25], "anchorMax": [1, 0.75], "anchoredPosition": [10, -20],
		"sizeDelta": [-40, 60], "pivot": [0, 1]})"},
	{"Image", R"({"sprite": "button_green", "color": [1, 1, 0, 1], "fillAmount": 0.5, "fillMethod": 3, "fillOrigin": 2,
		"fillClockwise": false, "raycastTarget": false, "preserveAspect": true, "worldSize": [0.5, 0.75],
		"sortingOrder": 6})"},
	{"Text", R"({"text": "关卡 12", "fontSize": 56, "color": [0, 0, 0, 1], "alignment": 2, "bold": true,
		"worldHeight": 0.75, "worldSize": [3, 0.75], "sortingOrder": 7})"},
	{"Button", R"({"interactable": false, "onClick": [], "onPress": []})"},
};

TEST(RenderFields, EveryFieldReadsAndWritesBackByName)
{
	// The tests here may run alone or together in one process, so each registers the classes
	// itself, and repeated registration has to be harmless.
	RegisterRenderClasses();
	NoPaths context;
	for(const ClassCase &test : classCases)
	{
		SCOPED_TRACE(test.name);
		const ClassInfo *info = Registry::Global().Find(test.name);
		// The pointer is used right below, so the test has to stop here if the class is unknown.
		ASSERT_NE(info, nullptr);
		nlohmann::json fields = nlohmann::json::parse(test.fields);

		std::vector<std::string> expectedNames;
		for(const auto &[key, value] : fields.items())
			expectedNames.push_back(key);
		std::vector<std::string> registered;
		for(const FieldInfo &field : info->fields)
			registered.push_back(field.name);
		// The comparison works both ways: it fails for a registered field that the row lacks and
		// for a key that no field answers to, in whatever order they come.
		EXPECT_THAT(registered, UnorderedElementsAreArray(expectedNames));

		// The component is made from its class record alone, with no world or owning object, so
		// reading and writing fields must not depend on either.
		std::unique_ptr<Component> component = info->create();
		for(const auto &[key, value] : fields.items())
			info->FindField(key)->read(*component, value, context);
		// Written after every read, so two names bound to one member show.
		for(const auto &[key, value] : fields.items())
			EXPECT_EQ(info->FindField(key)->write(*component), value) << key;
	}
}

TEST(RenderFields, ContentValuesReachTheMembers)
{
	RegisterRenderClasses();
	NoPaths context;
	const ClassInfo &info = *Registry::Global().Find("SpriteRenderer");
	std::unique_ptr<Component> component = info.create();
	// The colour's last two digits are its alpha: ff, 80 and 00 are red, green and blue, and the
	// final 00 gives alpha 0. If alpha came first it would be 1, and the check below would fail.
	info.FindField("materialColor")->read(*component, "#ff800000", context);
	info.FindField("size")->read(*component, nlohmann::json::parse("[3, 1]"), context);
	// The cast is valid because create was called on the record registered under this very class
	// name.
	const auto &sprite = static_cast<const SpriteRenderer &>(*component);
	EXPECT_EQ(sprite.materialColor.a, 0.f);
	EXPECT_EQ(sprite.color, Color{}) << "the tint is not the material";
	EXPECT_EQ(sprite.size, (Vec2{3.f, 1.f}));
}

TEST(RenderFields, AWrongShapeIsRefusedAndTheValueKept)
{
	RegisterRenderClasses();
	NoPaths context;
	const ClassInfo &info = *Registry::Global().Find("UIRect");
	std::unique_ptr<Component> component = info.create();
	auto &rect = static_cast<UIRect &>(*component);
	// A known value is set first, so that a refused read which still wrote something, or reset the
	// field, would show.
	rect.sizeDelta = {300.f, 120.f};
	// A string arrives where two numbers are expected. The shape has to be checked before the
	// member is touched, because the old size must survive the error.
	EXPECT_THROW(info.FindField("sizeDelta")->read(*component, "wide", context), ContentError);
	EXPECT_EQ(rect.sizeDelta, (Vec2{300.f, 120.f}));
}

} // namespace
