package com.marchlands.gametest;

import com.marchlands.app.GameCalls;
import com.marchlands.app.Publisher;

import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

// The host's twin of the app's GameActivity: a platform activity that
// implements the app's GameCalls and has no game methods of its own, so
// every call the game makes runs the app's real code. Its publisher records
// what reaches it, keeps each video's watched call-back until the test plays
// it, and answers service questions from a table.
public final class HostActivity extends Activity implements GameCalls {
	public static Activity currentActivity;

	private static final List<String[]> calls = new ArrayList<>();
	private static final Map<String, String> answers = new HashMap<>();
	private static final List<Runnable> videos = new ArrayList<>();

	private static final Publisher publisher = new Publisher() {
		@Override
		public void showRewardedVideo(String action, Runnable watched)
		{
			record("video", action);
			synchronized(HostActivity.class)
			{
				videos.add(watched);
			}
		}

		@Override
		public void screenShown(String hook)
		{
			record("screen", hook);
		}

		@Override
		public String serviceAnswer(String question)
		{
			record("question", question);
			synchronized(HostActivity.class)
			{
				return answers.get(question);
			}
		}

		@Override
		public void openPage(String page)
		{
			record("page", page);
		}
	};

	@Override
	public Publisher publisher()
	{
		return publisher;
	}

	public static synchronized void reset()
	{
		calls.clear();
		answers.clear();
		videos.clear();
		currentActivity = new HostActivity();
	}

	// null for no answer.
	public static synchronized void answer(String question, String value)
	{
		if(value == null)
			answers.remove(question);
		else
			answers.put(question, value);
	}

	// Reports every video shown so far as watched twice, from two threads at
	// once, the way an SDK that reports the reward and the close might.
	public static void watchEachVideoTwice() throws InterruptedException
	{
		List<Runnable> shown;
		synchronized(HostActivity.class)
		{
			shown = new ArrayList<>(videos);
			videos.clear();
		}
		for(Runnable watched : shown)
		{
			Thread first = new Thread(watched, "ad-reward");
			Thread second = new Thread(watched, "ad-close");
			first.start();
			second.start();
			first.join();
			second.join();
		}
	}

	public static synchronized int callCount()
	{
		return calls.size();
	}

	// The call's kind (index 0) or name (1) as UTF-8; null past its end.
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
}
