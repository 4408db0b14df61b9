#pragma once
// The world map controller. It reads the campaign position from the profile
// (the map index under "LevelIndex", the level inside the map under
// "MapIndex"), shows that map with its won levels painted in the player's
// colours and icon, makes the current level playable, and moves the one
// camera between the map overview and the level's close view: in when a
// match starts, out after a win or on the way back to the menu. One per
// scene.
//
// It must be the first controller to start: its start cancels every tween of
// the scene, and the match flow (UIManager) reads the indices it has read.

#include "game/campaign/Map.h"
#include "game/data/Palette.h"

#include "engine/core/Describe.h"
#include "engine/render/Camera.h"
#include "engine/render/UIRect.h"

#include <functional>
#include <limits>
#include <vector>

class LevelManager;

class GameManager : public engine::Component {
public:
	static constexpr const char *ClassName = "GameManager";
	static void Describe(engine::ClassBuilder<GameManager> &b);

	static inline engine::Ref<GameManager> Instante;
	/// The instance; GameError when the scene has none.
	static GameManager &Get();

	/// One root object per map, parallel to maps; only the current one is
	/// active.
	std::vector<engine::Ref<engine::GameObject>> Levels;
	/// The main camera, taken at creation unless the scene names one.
	engine::Ref<engine::Camera> camera;
	/// The overview: the camera as placed in the scene.
	engine::Vec2 CamFirstPos;
	float firstFieldView = 0.f;
	/// The current level's close view, copied when the match starts.
	engine::Vec2 CamMapMovePos;
	float CamFieldView = 0.f;
	std::vector<Map> maps;
	/// The menu's panels over the map, above and below: in the menu the
	/// camera moves up or down so that the current level's board lies
	/// between them. Either may be left unset.
	engine::Ref<engine::UIRect> MenuTopBar;
	engine::Ref<engine::UIRect> MenuBottomPanel;
	/// The map index.
	int LevelIndex = 0;
	/// The level-in-map index, 0-based.
	int MapIndex = 0;

	static constexpr float ZoomInSeconds = 1.f;
	static constexpr float ZoomOutSeconds = .7f;
	/// How far the passive views fade while a match is played.
	static constexpr float MatchMarkerAlpha = .4f;
	/// How much larger the current level's count labels are in the map
	/// overview than in the close view: at the overview's distance they
	/// would be a few pixels tall. Between the two they follow the camera.
	/// A grown label keeps its top edge where it was, under the icon, and
	/// grows downwards; its back narrows so that it is never wider than its
	/// area's icon, and the count stands on it as large as it grew.
	static constexpr float PreviewLabelScale = 2.8f;
	/// World units kept between the current level's board (its land and its
	/// labels) and the menu's panels.
	static constexpr float BoardMargin = .4f;
	/// The count labels' scale for a camera of that orthographic size.
	float CountLabelScale(float orthographicSize) const;

	/// The current map and level; GameError when the indices are outside
	/// the scene's lists.
	Map &CurrentMap();
	LevelManager &CurrentLevel();
	/// The number of maps of the campaign.
	int MapCount() const { return static_cast<int>(Levels.size()); }

	void GetLevelIndex();
	void SelectMap();
	void SelectRedCircle();
	void StartFight();
	void OtherMapGrayColor();
	void CamGotoFirstPos();
	void YouWonTheGame();
	void GameFail();
	void PreviousMapClose();

protected:
	void Awake() override;
	void Start() override;
	void LateUpdate() override;

private:
	void TakeCamera();
	engine::Camera &Cam() const;
	/// A level-in-map index the current map can show.
	int ReadLevelInMap(const Map &map) const;
	/// The player's icon and palette entry as the profile holds them.
	struct PlayerLook {
		const std::string &icon;
		const MapColors &colors;
	};
	PlayerLook StoredPlayerLook() const;
	static void Paint(const engine::GameObject &marker, const PlayerLook &look);
	void PaintWonLevel(const engine::GameObject &passive) const;
	/// Paints the markers of the player's starting areas of a level not yet
	/// played.
	void PaintPlayerStart(const engine::GameObject &passive, const engine::GameObject &playable) const;
	/// Removes the tutorial finger, which only means something in the close
	/// view of a running match.
	static void LeaveTutorial();
	/// Back to the overview, then done.
	void ZoomOut(std::function<void()> done);
	/// Where the finish sequence of a lost level takes over.
	void OpenFinishSequence(int ownedAreas, const Map &map);

	/// The count labels of the current level's areas as authored, so that
	/// they can be sized for the camera and come back to their own size.
	struct CountLabel {
		engine::Ref<engine::GameObject> object;
		engine::Vec3 scale;
		engine::Vec3 position;
		/// The label's back, and its size as authored.
		engine::Ref<engine::SpriteRenderer> back;
		engine::Vec2 backSize;
		/// The width of the area's icon: no label grows wider.
		float iconWidth = 0.f;
	};
	void CollectCountLabels(const engine::GameObject &playable);
	void SizeCountLabels();
	/// The menu's camera moved so the current level's board lies between
	/// the menu's panels (CamFirstPos moves with it, so the way back out of
	/// a match ends where the menu shows the map).
	void FrameCurrentBoard(const engine::GameObject &playable);

	bool cameraTaken = false;
	std::vector<CountLabel> countLabels;
	/// The close view's size of the level whose labels are collected.
	float labelCloseSize = 0.f;
	/// The scale the labels were last given; none yet.
	float labelsScaledBy = std::numeric_limits<float>::quiet_NaN();
};
