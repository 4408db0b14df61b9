package com.marchlands.gametest;

import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

// Stands in for the publisher's activity: has every method the game calls,
// records each call, answers a service question by sending the configured
// answer to the address the question names, and, once told which object
// dispatches rewards, reports every rewarded video as watched to it. The
// state is static because the native bridge finds the activity through the
// static field, as on Android.
public final class GameActivity extends Activity {
	public static Activity currentActivity;

	private static final List<String[]> calls = new ArrayList<>();
	private static final Map<String, String> answers = new HashMap<>();
	// Where watched videos are reported; null while videos are not watched.
	private static String dispatcher;

	// Every test starts from a game activity that answers nothing and
	// watches no video.
	public static synchronized void reset()
	{
		calls.clear();
		answers.clear();
		dispatcher = null;
		currentActivity = new GameActivity();
	}

	// "game", "platform" (an activity without the publisher's methods) or
	// "none".
	public static synchronized void setActivity(String kind)
	{
		switch(kind)
		{
			case "game":
				currentActivity = new GameActivity();
				break;
			case "platform":
				currentActivity = new Activity();
				break;
			case "none":
				currentActivity = null;
				break;
			default:
				throw new IllegalArgumentException("no activity kind " + kind);
		}
	}

	// The answer to a service question from now on; null for none.
	public static synchronized void answer(String question, String value)
	{
		if(value == null)
			answers.remove(question);
		else
			answers.put(question, value);
	}

	public static synchronized void watchVideos(String dispatcherObject)
	{
		dispatcher = dispatcherObject;
	}

	// A message the native layer sends on its own, not as the answer to a
	// call.
	public static void callBack(String objectName, String methodName, String argument)
	{
		GameMessages.sendMessage(objectName, methodName, argument);
	}

	// The rewarded videos, named after the dispatcher's receivers.
	public void PassiveOfflinePanel()
	{
		video("PassiveOfflinePanel");
	}

	public void ShowStartUnitsAds()
	{
		video("ShowStartUnitsAds");
	}

	public void ShowPoduceSpeedAds()
	{
		video("ShowPoduceSpeedAds");
	}

	public void ShowOfflineAds()
	{
		video("ShowOfflineAds");
	}

	public void RewardEarnCoin()
	{
		video("RewardEarnCoin");
	}

	public void AttackToRivalPlayers()
	{
		video("AttackToRivalPlayers");
	}

	public void RewardPlayerIcon()
	{
		video("RewardPlayerIcon");
	}

	public void RewardSoldierIcon()
	{
		video("RewardSoldierIcon");
	}

	public void RewardColor()
	{
		video("RewardColor");
	}

	// The screen hooks.
	public void OpenPlayScene()
	{
		record("OpenPlayScene");
	}

	public void OpenPaus()
	{
		record("OpenPaus");
	}

	public void HomePage()
	{
		record("HomePage");
	}

	public void OpenGameUI()
	{
		record("OpenGameUI");
	}

	public void PlayerDeath()
	{
		record("PlayerDeath");
	}

	public void OpenSet()
	{
		record("OpenSet");
	}

	public void OpenQuit()
	{
		record("OpenQuit");
	}

	public void OpenChapter()
	{
		record("OpenChapter");
	}

	public void OpenWin()
	{
		record("OpenWin");
	}

	public void OpenLose()
	{
		record("OpenLose");
	}

	public void OpenDifficultySelect()
	{
		record("OpenDifficultySelect");
	}

	public void OpenShop()
	{
		record("OpenShop");
	}

	// The service questions: where to answer (object and method), and the
	// game's test value.
	public void SetEmail(String objectName, String methodName, String testValue)
	{
		question("SetEmail", objectName, methodName, testValue);
	}

	public void SetMoreGame(String objectName, String methodName, String testValue)
	{
		question("SetMoreGame", objectName, methodName, testValue);
	}

	public void SetPolicy(String objectName, String methodName, String testValue)
	{
		question("SetPolicy", objectName, methodName, testValue);
	}

	public void SetZhuxiao(String objectName, String methodName, String testValue)
	{
		question("SetZhuxiao", objectName, methodName, testValue);
	}

	// The service pages.
	public void MoreGame()
	{
		record("MoreGame");
	}

	public void Policy()
	{
		record("Policy");
	}

	public void Zhuxiao()
	{
		record("Zhuxiao");
	}

	public static synchronized int callCount()
	{
		return calls.size();
	}

	// The call's method name (index 0) or string argument (1 to 3) as UTF-8,
	// through Java's own encoder; null past the call's end.
	public static synchronized byte[] callText(int call, int index)
	{
		String[] entry = calls.get(call);
		return index < entry.length ? entry[index].getBytes(StandardCharsets.UTF_8) : null;
	}

	public static synchronized void clearCalls()
	{
		calls.clear();
	}

	private static synchronized void record(String... entry)
	{
		calls.add(entry);
	}

	private static synchronized String answerTo(String question)
	{
		return answers.get(question);
	}

	private static synchronized String reportTo()
	{
		return dispatcher;
	}

	// Sent outside the lock: the native entry takes the queue's lock, and the
	// two should never nest.
	private static void video(String method)
	{
		record(method);
		String to = reportTo();
		if(to != null)
			GameMessages.sendMessage(to, method, "");
	}

	private static void question(String method, String objectName, String methodName, String testValue)
	{
		record(method, objectName, methodName, testValue);
		String value = answerTo(method);
		if(value != null)
			GameMessages.sendMessage(objectName, methodName, value);
	}
}
