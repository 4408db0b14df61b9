package com.marchlands.test;

import java.lang.ref.WeakReference;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.List;

// Stands in for the game's activity: publishes itself the way the real one
// does, records every call the native bridge makes, answers service calls by
// sending a message back through the native entry, and has a method that
// fails. Calls arrive from whatever thread the test uses, hence the locks.
public final class TestActivity {
	public static TestActivity currentActivity;

	// Calls are kept as copies, and the objects the bridge handed over only
	// weakly: once the bridge has let go of its local references they can be
	// collected, and liveHandedObjects() shows whether it did.
	private static final List<String[]> calls = new ArrayList<>();
	private static final List<WeakReference<Object>> handed = new ArrayList<>();

	public static void setCurrent(boolean present)
	{
		currentActivity = present ? new TestActivity() : null;
	}

	public static TestActivity current()
	{
		return currentActivity;
	}

	public static TestActivity failingCurrent()
	{
		throw new IllegalStateException("no window yet");
	}

	public static void fail()
	{
		throw new IllegalStateException("failed on purpose");
	}

	public void rateApp()
	{
		record("rateApp");
	}

	public void share(String a, String b, String c)
	{
		record("share", a, b, c);
	}

	public void getEmail(String a, String b, String c)
	{
		record("getEmail", a, b, c);
		TestMessages.sendMessage("Publisher", "OnEmail", "someone@example.org");
	}

	// Sends its arguments back as a message, from this thread or a new one.
	public void echo(String objectName, String methodName, String argument)
	{
		record("echo", objectName, methodName, argument);
		TestMessages.sendMessage(objectName, methodName, argument);
	}

	public void echoFromThread(String objectName, String methodName, String argument) throws InterruptedException
	{
		record("echoFromThread", objectName, methodName, argument);
		Thread sender = new Thread(() -> TestMessages.sendMessage(objectName, methodName, argument), "test-sender");
		sender.start();
		sender.join();
	}

	public void openStore()
	{
		record("openStore");
		throw new RuntimeException("the store page is broken");
	}

	// Same names as bridge calls, other shapes: the bridge must not find them.
	public int score()
	{
		record("score");
		return 1;
	}

	public static void rateAppStatic()
	{
		record("rateAppStatic");
	}

	public void share(String a, String b)
	{
		record("share", a, b);
	}

	public static synchronized int callCount()
	{
		return calls.size();
	}

	// The call's method name (part 0) or string argument (parts 1 to 3) as
	// UTF-8, through Java's own encoder; null past the call's end.
	public static synchronized byte[] callPart(int call, int part)
	{
		String[] entry = calls.get(call);
		return part < entry.length ? entry[part].getBytes(StandardCharsets.UTF_8) : null;
	}

	public static synchronized void clearCalls()
	{
		calls.clear();
		handed.clear();
	}

	/** Holds an object only weakly, as every argument the bridge passes. */
	public static synchronized void remember(Object object)
	{
		handed.add(new WeakReference<>(object));
	}

	/** How many handed objects are still reachable after a collection. */
	public static synchronized int liveHandedObjects()
	{
		int live = 0;
		for(int attempt = 0; attempt < 5; ++attempt)
		{
			System.gc();
			live = 0;
			for(WeakReference<Object> reference : handed)
				live += reference.get() != null ? 1 : 0;
			if(live == 0)
				break;
		}
		return live;
	}

	private static synchronized void record(String... entry)
	{
		String[] copy = new String[entry.length];
		for(int i = 0; i < entry.length; ++i)
		{
			copy[i] = entry[i] == null ? null : new String(entry[i].toCharArray());
			if(i > 0 && entry[i] != null)
				remember(entry[i]);
		}
		calls.add(copy);
	}
}
