package com.marchlands.test;

// The message entry the native bridge registers, shaped like the app's.
public final class TestMessages {
	public static native void sendMessage(String objectName, String methodName, String argument);

	// Not native: registering the entry against it must fail.
	public static void notNative(String objectName, String methodName, String argument)
	{
	}

	private TestMessages()
	{
	}
}
