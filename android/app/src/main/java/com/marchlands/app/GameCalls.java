package com.marchlands.app;

// The activity methods the game calls by name through its native bridge.
// The names, the argument orders and the void results are the game's wire
// format and must stay exactly as they are: a method missing here makes the
// game's call do nothing (the bridge logs it), silently to the player.
//
// The activity implements this interface and supplies publisher(); the
// methods themselves live here, in plain Java, so the desktop JDK compiles
// them and the host's tests call them through the real bridge.
public interface GameCalls {
	// The scene object whose receivers pay the rewards, by its name in
	// content/scene.json.
	String DISPATCHER = "MyADManager";
	// The answer that tells the game a service is not offered; it hides the
	// service's control.
	String NOT_OFFERED = "-1";

	Publisher publisher();

	// Rewarded videos. Each is paid by the dispatcher's receiver of the same
	// name once the video has been watched.
	default void PassiveOfflinePanel()
	{
		Replies.rewardedVideo(publisher(), "PassiveOfflinePanel");
	}

	default void ShowStartUnitsAds()
	{
		Replies.rewardedVideo(publisher(), "ShowStartUnitsAds");
	}

	default void ShowPoduceSpeedAds()
	{
		Replies.rewardedVideo(publisher(), "ShowPoduceSpeedAds");
	}

	default void ShowOfflineAds()
	{
		Replies.rewardedVideo(publisher(), "ShowOfflineAds");
	}

	default void RewardEarnCoin()
	{
		Replies.rewardedVideo(publisher(), "RewardEarnCoin");
	}

	default void AttackToRivalPlayers()
	{
		Replies.rewardedVideo(publisher(), "AttackToRivalPlayers");
	}

	default void RewardPlayerIcon()
	{
		Replies.rewardedVideo(publisher(), "RewardPlayerIcon");
	}

	default void RewardSoldierIcon()
	{
		Replies.rewardedVideo(publisher(), "RewardSoldierIcon");
	}

	default void RewardColor()
	{
		Replies.rewardedVideo(publisher(), "RewardColor");
	}

	// Screen hooks: a panel of the game was shown.
	default void OpenPlayScene()
	{
		publisher().screenShown("OpenPlayScene");
	}

	default void OpenPaus()
	{
		publisher().screenShown("OpenPaus");
	}

	default void HomePage()
	{
		publisher().screenShown("HomePage");
	}

	default void OpenGameUI()
	{
		publisher().screenShown("OpenGameUI");
	}

	default void PlayerDeath()
	{
		publisher().screenShown("PlayerDeath");
	}

	default void OpenSet()
	{
		publisher().screenShown("OpenSet");
	}

	default void OpenQuit()
	{
		publisher().screenShown("OpenQuit");
	}

	default void OpenChapter()
	{
		publisher().screenShown("OpenChapter");
	}

	default void OpenWin()
	{
		publisher().screenShown("OpenWin");
	}

	default void OpenLose()
	{
		publisher().screenShown("OpenLose");
	}

	default void OpenDifficultySelect()
	{
		publisher().screenShown("OpenDifficultySelect");
	}

	default void OpenShop()
	{
		publisher().screenShown("OpenShop");
	}

	// Service questions: the game names the object and the receiver to
	// answer, and a value of its own for test builds, which the phone
	// ignores. Every question is answered, with NOT_OFFERED when the
	// publisher has nothing, so a control never waits on a silent service.
	default void SetEmail(String objectName, String methodName, String testValue)
	{
		Replies.answer(publisher(), "SetEmail", objectName, methodName);
	}

	default void SetMoreGame(String objectName, String methodName, String testValue)
	{
		Replies.answer(publisher(), "SetMoreGame", objectName, methodName);
	}

	default void SetPolicy(String objectName, String methodName, String testValue)
	{
		Replies.answer(publisher(), "SetPolicy", objectName, methodName);
	}

	default void SetZhuxiao(String objectName, String methodName, String testValue)
	{
		Replies.answer(publisher(), "SetZhuxiao", objectName, methodName);
	}

	// The publisher's pages.
	default void MoreGame()
	{
		publisher().openPage("MoreGame");
	}

	default void Policy()
	{
		publisher().openPage("Policy");
	}

	default void Zhuxiao()
	{
		publisher().openPage("Zhuxiao");
	}
}
