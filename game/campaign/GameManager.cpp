#include "game/campaign/GameManager.h"

#include "game/campaign/GameFinishAnim.h"

#include "game/audio/SoundManager.h"
#include "game/battle/SpawnSoldier.h"
#include "game/control/LevelManager.h"
#include "game/control/MyArea.h"
#include "game/control/SelectArea.h"
#include "game/control/UIAnimation.h"
#include "game/data/GameData.h"
#include "game/data/Palette.h"
#include "game/data/Profile.h"
#include "game/flow/Checked.h"
#include "game/flow/UIManager.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Text.h"

#include <algorithm>
#include <cmath>

namespace {

// Maps hold three or four levels; a stored level-in-map index beyond that is
// not a level of any map.
constexpr int MostLevelsInMap = 4;

engine::SpriteRenderer &Renderer(const engine::GameObject &object)
{
	return object.Get<engine::SpriteRenderer>();
}

void FadeTo(engine::SpriteRenderer &renderer, float alpha)
{
	renderer.color.a = alpha;
}

} // namespace

void GameManager::Describe(engine::ClassBuilder<GameManager> &b)
{
	b.Field("Levels", &GameManager::Levels)
		.Field("camera", &GameManager::camera)
		.Field("CamFirstPos", &GameManager::CamFirstPos)
		.Field("CamMapMovePos", &GameManager::CamMapMovePos)
		.Field("CamFieldView", &GameManager::CamFieldView)
		.Field("firstFieldView", &GameManager::firstFieldView)
		.Field("maps", &GameManager::maps)
		.Field("MenuTopBar", &GameManager::MenuTopBar)
		.Field("MenuBottomPanel", &GameManager::MenuBottomPanel)
		.Field("LevelIndex", &GameManager::LevelIndex)
		.Field("MapIndex", &GameManager::MapIndex)
		.Method("GetLevelIndex", &GameManager::GetLevelIndex)
		.Method("SelectMap", &GameManager::SelectMap)
		.Method("SelectRedCircle", &GameManager::SelectRedCircle)
		.Method("StartFight", &GameManager::StartFight)
		.Method("OtherMapGrayColor", &GameManager::OtherMapGrayColor)
		.Method("CamGotoFirstPos", &GameManager::CamGotoFirstPos)
		.Method("YouWonTheGame", &GameManager::YouWonTheGame)
		.Method("GameFail", &GameManager::GameFail)
		.Method("PreviousMapClose", &GameManager::PreviousMapClose);
}

GameManager &GameManager::Get()
{
	GameManager *manager = Instante.Get();
	engine::Require(manager != nullptr, "the scene has no GameManager");
	return *manager;
}

Map &GameManager::CurrentMap()
{
	return flow::At(maps, LevelIndex, "the campaign's maps");
}

LevelManager &GameManager::CurrentLevel()
{
	return CurrentMap().Level(MapIndex);
}

void GameManager::Awake()
{
	Instante = this;
	// One finger drives the game; a second touch must not start a second
	// gesture.
	if(auto *input = GetWorld().TryService<engine::Input>())
		input->SetMultiTouch(false);
	TakeCamera();
}

void GameManager::TakeCamera()
{
	if(!camera)
		camera = engine::Camera::Main(GetWorld());
	if(engine::Camera *main = camera.Get())
	{
		CamFirstPos = main->Owner().Position().XY();
		firstFieldView = main->orthographicSize;
		cameraTaken = true;
	}
}

engine::Camera &GameManager::Cam() const
{
	return flow::Need(camera, "GameManager's camera");
}

void GameManager::Start()
{
	// A camera that woke after this controller is taken now, before anything
	// has moved it.
	if(!cameraTaken)
		TakeCamera();
	StopAllRoutines();
	CancelInvoke();
	GetWorld().GetTweens().KillAll();
	GetLevelIndex();
}

void GameManager::GetLevelIndex()
{
	const GameData &keys = GameData::Get();
	engine::KeyValueStore &store = Profile(*this);

	// A damaged value would keep every match from starting; map 0 is played
	// and the stored value stays until the next advance replaces it.
	LevelIndex = StoredIndex(store, keys.LevelIndex, std::min(maps.size(), static_cast<std::size_t>(MapCount())));
	MapIndex = ReadLevelInMap(CurrentMap());

	for(const auto &root : Levels)
		flow::Need(root, "an entry of GameManager's Levels").SetActive(false);
	flow::Need(flow::At(Levels, LevelIndex, "GameManager's Levels"), "the current map's root").SetActive(true);
	SelectMap();
}

int GameManager::ReadLevelInMap(const Map &map) const
{
	const std::string &key = GameData::Get().MapIndex;
	int stored = Profile(*this).GetInt(key, 0);
	if(stored >= 0 && stored < MostLevelsInMap && stored < map.LevelCount())
		return stored;
	// The index equals the map's level count when the application was left
	// during the gift flow of a finished map: that map is played again from
	// its first level rather than looking up a level that does not exist.
	engine::Log().warn("profile key \"{}\" holds {}, which is not a level of map {} ({} levels); "
		"playing its first level", key, stored, LevelIndex, map.LevelCount());
	return 0;
}

void GameManager::SelectMap()
{
	Map &map = CurrentMap();
	for(int level = 0; level < MapIndex; ++level)
	{
		PaintWonLevel(map.Passive(level));
		engine::Log().debug("map {}: level {} painted as won", LevelIndex, level);
	}
	// Levels ahead show the player's starting areas as the player will meet
	// them: in the colours and icon chosen in the shop, not the authored blue.
	for(int level = MapIndex + 1; level < map.LevelCount(); ++level)
		PaintPlayerStart(map.Passive(level), map.Playable(level));
	map.Playable(MapIndex).SetActive(true);
	map.Passive(MapIndex).SetActive(false);
	engine::Log().debug("map {}: level {} is playable", LevelIndex, MapIndex);
	if(countLabels.empty())
	{
		labelCloseSize = map.CameraSize(MapIndex);
		CollectCountLabels(map.Playable(MapIndex));
		SizeCountLabels();
	}
	GetWorld().Guard(this, "keeping the level's board clear of the menu", [&] { FrameCurrentBoard(map.Playable(MapIndex)); });

	UIManager::Get().GiftBar(map.LevelCount(), MapIndex);
	Invoke("SelectRedCircle", 1.f);
}

GameManager::PlayerLook GameManager::StoredPlayerLook() const
{
	const GameData &keys = GameData::Get();
	const engine::KeyValueStore &store = Profile(*this);
	const ColorManager &colors = ColorManager::Get();
	// Both looked up before any marker changes, so a bad index paints nothing.
	return {colors.PlayerIcon(StoredIndex(store, keys.PlayerIcon, colors.PlayerIconSprite.size())),
		colors.Entry(StoredIndex(store, keys.PlayerColor, colors.mapColors.size()))};
}

void GameManager::Paint(const engine::GameObject &marker, const PlayerLook &look)
{
	engine::SpriteRenderer &icon = Renderer(marker);
	engine::SpriteRenderer &ground = Renderer(marker.Child(0));
	icon.sprite = look.icon;
	ground.color = look.colors.LightColor;
	icon.color = look.colors.IconColor;
}

void GameManager::CollectCountLabels(const engine::GameObject &playable)
{
	for(const auto &area : playable.Children())
	{
		// The label an area writes its count into: its first shown text.
		engine::Text *text = area->TryGetInChildren<engine::Text>();
		if(!text || &text->Owner() == area.get())
			continue;
		engine::GameObject &label = text->Owner();
		engine::SpriteRenderer *back = label.TryGet<engine::SpriteRenderer>();
		const engine::SpriteRenderer *icon = area->TryGet<engine::SpriteRenderer>();
		countLabels.push_back({label, label.LocalScale(), label.LocalPosition(), back,
			back ? back->size : engine::Vec2{}, icon ? icon->size.x : 0.f});
	}
}

float GameManager::CountLabelScale(float orthographicSize) const
{
	if(!(firstFieldView > labelCloseSize) || !std::isfinite(orthographicSize))
		return 1.f;
	float towardOverview = std::clamp((orthographicSize - labelCloseSize) / (firstFieldView - labelCloseSize), 0.f, 1.f);
	return 1.f + (PreviewLabelScale - 1.f) * towardOverview;
}

void GameManager::SizeCountLabels()
{
	const engine::Camera *view = camera.Get();
	if(!view || countLabels.empty())
		return;
	const float k = CountLabelScale(view->orthographicSize);
	// Most frames the camera holds still: rescaling would only mark every
	// label's transform for recomputing.
	if(k == labelsScaledBy)
		return;
	labelsScaledBy = k;
	for(const CountLabel &label : countLabels)
		if(engine::GameObject *object = label.object.Get())
		{
			// Its top edge stays under the icon: grown about its centre it
			// would cover the icon's foot.
			object->SetLocalScale({label.scale.x * k, label.scale.y * k, label.scale.z});
			engine::SpriteRenderer *back = label.back.Get();
			if(!back)
				continue;
			const float drop = (k - 1.f) * .5f * label.backSize.y * label.scale.y;
			object->SetLocalPosition({label.position.x, label.position.y - drop, label.position.z});
			const float widest = label.iconWidth > 0.f ? label.iconWidth / (k * label.scale.x) : label.backSize.x;
			back->size.x = std::min(label.backSize.x, widest);
		}
}

void GameManager::FrameCurrentBoard(const engine::GameObject &playable)
{
	engine::Camera &cam = Cam();
	// Only the menu's view: a match's close view is the level's own.
	if(cam.orthographicSize != firstFieldView)
		return;
	bool any = false;
	engine::Rect board;
	auto take = [&](engine::Vec2 p) {
		board = any ? engine::Rect{{std::min(board.min.x, p.x), std::min(board.min.y, p.y)},
						  {std::max(board.max.x, p.x), std::max(board.max.y, p.y)}}
					: engine::Rect{p, p};
		any = true;
	};
	std::vector<engine::SpriteRenderer *> drawn;
	playable.GetAllInChildren(drawn);
	for(const engine::SpriteRenderer *art : drawn)
	{
		const engine::GameObject &object = art->Owner();
		if(!art->polygon.empty())
			for(engine::Vec2 corner : art->polygon)
				take(object.TransformPoint(corner));
		else if(object.TryGet<engine::Text>())
		{
			// A count label, as large as the overview draws it.
			const engine::Vec3 scale = object.LossyScale();
			const engine::Vec2 half{.5f * art->size.x * scale.x, .5f * art->size.y * scale.y};
			const engine::Vec2 at = object.Position().XY();
			take(at - half);
			take(at + half);
		}
	}
	if(!any)
		return;

	engine::Rect view = cam.ViewRect();
	float top = view.max.y, bottom = view.min.y;
	// Screen y grows downwards: a bar's lower edge is its rect's max, a
	// panel's upper edge its min.
	if(const engine::UIRect *bar = MenuTopBar.Get(); bar && bar->Owner().ActiveInHierarchy())
		top = std::min(top, cam.ScreenToWorld({0.f, bar->ScreenRect().max.y}).y);
	if(const engine::UIRect *panel = MenuBottomPanel.Get(); panel && panel->Owner().ActiveInHierarchy())
		bottom = std::max(bottom, cam.ScreenToWorld({0.f, panel->ScreenRect().min.y}).y);
	top -= BoardMargin;
	bottom += BoardMargin;

	float shift = 0.f;
	if(board.Height() > top - bottom)
		shift = .5f * (board.min.y + board.max.y) - .5f * (top + bottom);
	else if(board.min.y < bottom)
		shift = board.min.y - bottom;
	else if(board.max.y > top)
		shift = board.max.y - top;
	if(shift == 0.f)
		return;
	engine::GameObject &object = cam.Owner();
	const engine::Vec3 at = object.Position();
	object.SetPosition({at.x, at.y + shift, at.z});
	CamFirstPos.y += shift;
}

void GameManager::LateUpdate()
{
	// After the tweens of the frame, so the labels match the camera drawn.
	SizeCountLabels();
}

void GameManager::PaintWonLevel(const engine::GameObject &passive) const
{
	const PlayerLook look = StoredPlayerLook();
	for(const auto &child : passive.Children())
		Paint(*child, look);
}

void GameManager::PaintPlayerStart(const engine::GameObject &passive, const engine::GameObject &playable) const
{
	// The markers stand for the playable view's areas in the same order; a
	// level not yet played has not started, so its areas are still its first
	// children. The player's starting areas are those with a selection.
	const PlayerLook look = StoredPlayerLook();
	const std::size_t count = std::min(passive.ChildCount(), playable.ChildCount());
	for(std::size_t i = 0; i < count; ++i)
		if(playable.Child(i).TryGet<SelectArea>())
			Paint(passive.Child(i), look);
}

void GameManager::SelectRedCircle()
{
	flow::Need(MyArea::Instante, "MyArea.Instante").GetEmptyArea(&CurrentLevel());
}

void GameManager::StartFight()
{
	Map &map = CurrentMap();
	CamMapMovePos = map.CameraCentre(MapIndex);
	CamFieldView = map.CameraSize(MapIndex);

	engine::Camera &cam = Cam();
	engine::GameObject &object = cam.Owner();
	engine::Tweens &tweens = GetWorld().GetTweens();
	tweens.Move(object, {CamMapMovePos, object.Position().z}, ZoomInSeconds);
	engine::Ref<engine::Camera> view = cam;
	engine::Ref<GameManager> self = this;
	tweens.Value(object, firstFieldView, CamFieldView, ZoomInSeconds, [view](float size) {
		if(engine::Camera *target = view.Get())
			target->orthographicSize = size;
	}).OnComplete([self] {
		// The areas do nothing during the zoom: production, the opponents'
		// timers, the war sound and the match monitor all begin here.
		GameManager &manager = *self;
		manager.CurrentLevel().PlayersStartSpawnSoldier();
		manager.OtherMapGrayColor();
		SoundManager::Get().StartWarPlay();
		UIManager::Get().IsGameStart = true;
	});
}

void GameManager::OtherMapGrayColor()
{
	for(const auto &view : CurrentMap().GrayMap)
		for(const auto &child : flow::Need(view, "a passive view of the map").Children())
		{
			FadeTo(Renderer(*child), MatchMarkerAlpha);
			FadeTo(Renderer(child->Child(0)), MatchMarkerAlpha);
		}
}

void GameManager::ZoomOut(std::function<void()> done)
{
	engine::Camera &cam = Cam();
	engine::GameObject &object = cam.Owner();
	engine::Tweens &tweens = GetWorld().GetTweens();
	// Leaving during the zoom in must not let that zoom finish and start the
	// match on the way out; the size starts from where the camera is, which
	// after a finished zoom is the close view's.
	tweens.Kill(object);
	// The finger points at the close view's areas: it would float loose over
	// the moving map.
	LeaveTutorial();
	tweens.Move(object, {CamFirstPos, object.Position().z}, ZoomOutSeconds);
	engine::Ref<engine::Camera> view = cam;
	tweens.Value(object, cam.orthographicSize, firstFieldView, ZoomOutSeconds, [view](float size) {
		if(engine::Camera *target = view.Get())
			target->orthographicSize = size;
	}).OnComplete(std::move(done));
}

void GameManager::CamGotoFirstPos()
{
	ZoomOut([] { UIManager::Get().MainMenuAcive(); });
}

void GameManager::YouWonTheGame()
{
	ZoomOut([] { UIManager::Get().YouWonPanelActive(); });
}

void GameManager::LeaveTutorial()
{
	if(UIAnimation *tutorial = UIAnimation::Instante.Get())
		tutorial->DestroyFinger();
}

void GameManager::GameFail()
{
	// An idle player's finger would go on gliding under the finish sequence.
	LeaveTutorial();
	Map &map = CurrentMap();
	int owned = 0;
	for(const auto &entry : map.Level(MapIndex).Players)
		if(engine::GameObject *area = entry.Get())
			if(SpawnSoldier *spawn = area->TryGet<SpawnSoldier>())
			{
				spawn->ResetValue();
				++owned;
			}
	OpenFinishSequence(owned, map);
}

void GameManager::OpenFinishSequence(int ownedAreas, const Map &map)
{
	engine::Log().debug("finish sequence: {} owned areas on map {}, level {} of {}", ownedAreas, LevelIndex,
		MapIndex, map.ActiveMap.size());
	GameFinishAnim::Get().MarkRivalPlayers(ownedAreas, map.ActiveMap);
}

void GameManager::PreviousMapClose()
{
	Map &map = CurrentMap();
	map.Playable(MapIndex - 1).SetActive(false);
	map.Passive(MapIndex - 1).SetActive(true);
}
