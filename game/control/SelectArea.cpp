#include "game/control/SelectArea.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "game/battle/Facing.h"
#include "game/battle/SpawnSoldier.h"
#include "game/data/Profile.h"
#include "game/flow/UIManager.h"

namespace {

// Profile key: 0 asks the next own area to start for the purchased values.
const std::string StartValuesKey = "IsGameStart";

} // namespace

void SelectArea::Describe(engine::ClassBuilder<SelectArea> &b)
{
	b.Field("lineRenderer", &SelectArea::lineRenderer)
		.Field("camera", &SelectArea::camera)
		.Field("EndPos", &SelectArea::EndPos)
		.Field("StartPos", &SelectArea::StartPos)
		.Field("MousePos", &SelectArea::MousePos)
		.Field("Direction", &SelectArea::Direction)
		.Field("Arrow", &SelectArea::Arrow)
		.Field("IsClick", &SelectArea::IsClick)
		.Field("RedCircle", &SelectArea::RedCircle)
		.Field("SpawnPoints", &SelectArea::SpawnPoints)
		.Field("PointDirection", &SelectArea::PointDirection)
		.Field("Touching", &SelectArea::Touching)
		.Field("IsCountZero", &SelectArea::IsCountZero)
		.Field("Target", &SelectArea::Target)
		.Method("SetSoldierCount", &SelectArea::SetSoldierCount)
		.Method("SetColor", &SelectArea::SetColor)
		.Method("ResetLine", &SelectArea::ResetLine);
}

SelectArea &SelectArea::Get()
{
	SelectArea *area = Instante.Get();
	engine::Require(area != nullptr, "the scene has no player area");
	return *area;
}

void SelectArea::Awake()
{
	Instante = this;
}

void SelectArea::Start()
{
	engine::GameObject &area = Owner();
	lineRenderer = &area.Child(0).Get<engine::LineRenderer>();
	(*lineRenderer).SetEnabled(false);
	Arrow = &area.Child(1);
	SpawnPoints = &area.Child(3);
	RedCircle = &area.Child(5);
	(*RedCircle).SetActive(false);
	camera = engine::Camera::Main(GetWorld());

	engine::KeyValueStore &store = Profile(*this);
	if(store.GetInt(StartValuesKey, 0) == 0)
	{
		SetSoldierCount();
		store.SetInt(StartValuesKey, 1);
	}
	Invoke("SetColor", ColorDelay);
}

void SelectArea::Update()
{
	const engine::Input &input = GetWorld().Service<engine::Input>();
	const UIManager &monitor = UIManager::Get();
	if(input.WorldHeld() && Touching && monitor.IsGameStart && !monitor.IsGameFinish)
	{
		engine::LineRenderer &line = *lineRenderer;
		engine::GameObject &arrow = *Arrow;
		engine::GameObject &points = *SpawnPoints;
		line.SetEnabled(true);
		arrow.SetActive(true);
		engine::Vec2 finger = (*camera).ScreenToWorld(input.PointerPosition());
		MousePos = {finger.x, finger.y, 0.f};
		arrow.SetPosition({MousePos.x, MousePos.y, arrow.Position().z});
		Direction = arrow.Position() - Owner().Position();
		arrow.SetRotation(FacingDegrees(Direction.XY()));
		PointDirection = arrow.Position() - points.Position();
		points.SetLocalRotation(FacingDegrees(PointDirection.XY()));
		EndPos = {MousePos.x, MousePos.y, 0.f};
		// Our lines are drawn in world space: point 0 is the line object at
		// the area, point 1 the arrow.
		line.SetPositions(line.Owner().Position(), arrow.Position());
	}
	if(input.WorldReleased())
	{
		(*RedCircle).SetActive(false);
		ResetLine();
	}
	IsCountZero = Owner().Get<SpawnSoldier>().SoldierCount <= 0;
	if(IsCountZero)
		Target = nullptr;
}

void SelectArea::OnPointerExit()
{
	if(IsClick)
		Touching = true;
	// A component added by a capture can hear the pointer leave before its
	// start has found the circle; there is nothing shown to hide then.
	if(engine::GameObject *circle = RedCircle.Get())
		circle->SetActive(false);
	else if(Started())
		(*RedCircle).SetActive(false);
}

void SelectArea::SetSoldierCount()
{
	Owner().Get<SpawnSoldier>().GetMyPlayerSoldierCount();
}

void SelectArea::SetColor()
{
	Owner().Get<SpawnSoldier>().SetMyAreaMapColor();
}

void SelectArea::ResetLine()
{
	IsClick = false;
	Touching = false;
	// A selection added by a capture and lost to the next capture before its
	// start has drawn nothing, and has not found its line or arrow yet; the
	// capture that called this must still go through.
	if(!Started())
		return;
	engine::LineRenderer &line = *lineRenderer;
	line.SetEnabled(false);
	// Point 1 back at the line's own origin, as a local zero would put it.
	line.end = line.Owner().Position();
	engine::GameObject &arrow = *Arrow;
	arrow.SetLocalPosition({});
	arrow.SetActive(false);
}
