package com.marchlands.gametest;

// The message entry the native bridge registers, shaped like the app's.
public final class GameMessages {
	public static native void sendMessage(String objectName, String methodName, String argument);

	private GameMessages()
	{
	}
}
