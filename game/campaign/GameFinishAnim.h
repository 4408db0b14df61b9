#pragma once
// The fail panel of a lost level: a second chance for a limited time. When
// the match flow shows the panel, the world map hands over the level's
// areas; the rival areas are marked with spinning circles, every marching
// soldier stands still, and a bar empties over 8 s while the panel offers a
// rewarded advertisement. If the player watches it (reward 6), the marked
// areas become the player's, empty; aircraft fly out and drop support
// soldiers around each (as many as the tuning table's SupportSoldiers), one
// area every 0.1 s; the soldiers march in and
// the match goes on with the opponents attacking again. If the countdown
// runs out first, the loss panel follows.
//
// After a rescue the offer no longer runs out on its own for the rest of
// the scene: a later loss shows the panel again with a refilled bar, and
// the player declines or watches again.
//
// The marking looks at the children of the level's playable view, one
// fewer than the level's owned areas, and marks those on the opponents'
// layer, at most the tuning table's RescueAreas of them when that is set. The panel's last four children stay shown during the air support.
// One per scene, on the fail panel.

#include "game/data/Palette.h"

#include "engine/core/Describe.h"
#include "engine/core/Routine.h"
#include "engine/core/Tween.h"
#include "engine/render/Image.h"

#include <string>
#include <vector>

class GameFinishAnim : public engine::Component {
public:
	static constexpr const char *ClassName = "GameFinishAnim";
	static void Describe(engine::ClassBuilder<GameFinishAnim> &b);

	static inline engine::Ref<GameFinishAnim> Instante;
	/// The instance; GameError while the fail panel has not been shown.
	static GameFinishAnim &Get();

	/// Decorative balloons, and per balloon the local y it drifts to.
	std::vector<engine::Ref<engine::GameObject>> Ballon;
	std::vector<float> MoveYPos;
	/// Filled 1 to 0 over the countdown.
	engine::Ref<engine::Image> TimerBar;
	/// The decline control; it grows to full size when the panel starts.
	engine::Ref<engine::GameObject> NoThanksBtn;
	/// Template of the marker over a rival area (a UI element).
	engine::Ref<engine::GameObject> Circle;
	engine::Ref<engine::GameObject> CircleParent;
	/// The icon the support soldiers' side record carries.
	std::string sprite;
	/// The aircraft, and per aircraft where it flies to.
	std::vector<engine::Ref<engine::GameObject>> AirPort;
	std::vector<engine::Ref<engine::GameObject>> AirPortMovePos;
	/// Where the aircraft stood when the panel first started.
	std::vector<engine::Vec3> AirPortFirstPos;
	/// The loss panel has been shown (set by the match flow).
	bool IsYouLosePanelActive = false;
	/// No rescue has happened in this scene: only then does the offer run
	/// out and end the match.
	bool IsAdsShow = true;
	/// The map index, which picks the tuning row of the converted areas.
	int levelIndex = 0;
	/// Rivals have been marked in this scene.
	bool IsFirstEnd = false;
	std::vector<engine::Ref<engine::GameObject>> RivalPlayers;
	/// Template of one support soldier.
	engine::Ref<engine::GameObject> NewSoldier;

	/// Marks the rivals among the first RivalCharacterCount - 1 children of
	/// the current level's playable view and freezes marching soldiers.
	void MarkRivalPlayers(int RivalCharacterCount, const std::vector<engine::Ref<engine::GameObject>> &PlayersPos);
	/// The rescue.
	void AttackToRivalPlayers();
	/// The rescue is on offer: the panel is up with its rivals marked and the
	/// loss panel has not replaced it. A rescue paid at any other time would
	/// convert areas behind the loss panel with no drop to follow.
	bool RescueWaiting() const;
	/// Ends the match unless the loss panel is already up.
	void YouLosePanelActive();
	/// Restores the panel for a second loss.
	void ResetFinishPanel();
	void CallAirForce();
	/// Drops the support soldiers, one rival area every 0.1 s.
	engine::Routine SupportForceSpawn();

protected:
	void Awake() override;
	void Start() override;

private:
	/// Tweens the bar from 1 to 0 over the countdown.
	engine::TweenHandle Countdown();
	void ShowPanelChildren(bool shown);
	/// Turns one rival area into an empty player area.
	void Convert(engine::GameObject &area, const std::string &icon, int cap, float rate);
	/// Drops count support soldiers around one area.
	void Drop(engine::GameObject &area, const MapColors &colours, int count, int cap, float rate);

	engine::TweenHandle countdown;
};
