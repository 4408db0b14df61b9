#pragma once
// The bot: plays matches of the real game through the real pointer path,
// the way a steady player would. On the menu it buys what it can afford and
// presses play; in a match it gathers its strongest areas and sweeps them
// onto the weakest target it can take; after a win it takes the continue
// control, after a loss the decline and return controls; it answers the
// other panels (gift, offline earnings, game finished) with their plain
// choice. It prints one line per match and a summary.
//
// A match in which no area has changed hands for StalemateSeconds of game
// time is a stalemate (a last area no rival comes for, too weak to attack
// from, while the rivals' soldiers pile up): the bot leaves it through the
// pause panel's return to the menu, which pays nothing, counts it as a
// stalemate and plays on. The game's rules are not touched; this is the
// bot's judgement, so a long run is not spent on one match.

#include "engine/backends/headless/Harness.h"
#include "engine/render/Button.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

class AutoPlayer {
public:
	struct Match {
		int level = 0;
		int mapIndex = 0;
		int levelInMap = 0;
		bool won = false;
		double seconds = 0.;
		/// Lost once and rescued by the air support before this result.
		bool rescued = false;
		/// Left as a stalemate: neither won nor lost.
		bool stalemate = false;
	};

	/// Plays on the harness's world, whose scene is already loaded.
	AutoPlayer(engine::Harness &harness, int matches, std::ostream &out);

	/// Runs until the matches are played, the frame budget is spent or the
	/// world is asked to quit (a closed window, a quit signal, the game's
	/// own leave); false unless the matches were played.
	bool Run(long maxFrames);
	/// Whether Run ended on a quit request.
	bool Quit() const { return quit; }
	/// Random pointer moves between the bot's gestures (a restless hand).
	void SetNoise(bool enabled) { noise = enabled; }
	/// After a match's first loss, takes the rescue (the rewarded air
	/// support) instead of declining, and plays the match on.
	void SetRescue(bool enabled) { rescue = enabled; }
	/// Called between frames, e.g. to apply an input script.
	void SetBeforeFrame(std::function<void()> hook) { beforeFrame = std::move(hook); }

	const std::vector<Match> &Matches() const { return matches; }
	/// Game seconds without an area changing hands before a match is left.
	static constexpr double StalemateSeconds = 300.;
	void PrintSummary() const;

private:
	void Step(int frames = 1);
	/// Every button of the scene, shown or not, in scene order; looked up
	/// again only after a load or once a button has been added.
	const std::vector<engine::Ref<engine::Button>> &Buttons();
	/// Clicks a shown button bound to the method (with that one argument,
	/// when given); false when none can be clicked now.
	bool ClickBound(const std::string &component, const std::string &method, std::optional<engine::Value> arg = {});
	bool AnswerPanels();
	void BuyUpgrades();
	void PlayMove();
	void MatchEnded(bool won);
	/// Whether any area has changed hands since the last call; the first
	/// call of a match counts as a change.
	bool AreasChangedHands();
	/// In a stalemate: leaves the match through the pause panel, one press
	/// a turn; true while it is still leaving.
	bool Leaving();
	/// On a loss in rescue mode: true while the rescue is being taken or
	/// awaited, so the match is not over yet.
	bool Rescuing();

	engine::Harness &harness;
	int wanted;
	std::ostream &out;
	std::vector<Match> matches;
	bool inMatch = false;
	Match current;
	double matchStart = 0.;
	double nextMove = 0.;
	std::uint64_t resultScene = 0;
	bool sawResultReload = false;
	bool noise = false;
	bool rescue = false;
	bool quit = false;
	/// Unscaled time the match was lost, while the bot reaches for the rescue.
	double lostAt = -1.;
	/// Each area's holder at the last look, and the game time it last changed.
	std::vector<std::string> holders;
	double lastChange = 0.;
	/// The presses of the way out of a stalemate made so far; -1 when not
	/// leaving.
	int leaveStep = -1;
	std::function<void()> beforeFrame;
	std::vector<engine::Ref<engine::Button>> buttons;
	std::uint64_t buttonsLoad = ~std::uint64_t{0};
	std::uint64_t buttonsMade = ~std::uint64_t{0};
	// Frames stepped, and the last panel answer given with when.
	long stepped = 0;
	const void *lastAnswer = nullptr;
	long lastAnswerAt = 0;
};
