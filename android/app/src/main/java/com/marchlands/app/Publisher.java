package com.marchlands.app;

// What the publisher's advertising and services layer does for the game.
// The activity supplies one (GameCalls.publisher()): on the phone it wraps
// the ad network's and the publisher's SDKs; the host's tests record.
//
// Calls come on the game's thread. An implementation moves what needs the
// UI thread there itself and returns at once: the game's frame waits for
// the call.
public interface Publisher {
	// Shows the rewarded video for the action ("RewardColor", ...). Calls
	// watched.run(), on any thread, when the player has watched it to the
	// end; never when it was closed early or could not be shown. A second
	// run() for the same video is ignored, so an SDK that reports the
	// reward twice still pays once.
	void showRewardedVideo(String action, Runnable watched);

	// A screen of the game was shown ("OpenWin", "OpenPaus", ...): the place
	// for an interstitial or a banner, or nothing.
	void screenShown(String hook);

	// The answer to a service question ("SetEmail", "SetMoreGame",
	// "SetPolicy", "SetZhuxiao"): the mailbox's local part for SetEmail, any
	// other text for a service that is offered, null for one that is not.
	String serviceAnswer(String question);

	// Opens the publisher's page ("MoreGame", "Policy", "Zhuxiao").
	void openPage(String page);
}
