package com.marchlands.app;

// The way back into the game: a message to a receiver of a scene object,
// named by the object's name, the method's name and one string. The game's
// native bridge (engine/platform/jni/JniBridge) registers sendMessage when
// the game starts; from then on any thread may call it, and the message is
// delivered on the game's loop between frames. Only methods the game
// registered as receivers can be reached; a message that reaches none is
// dropped on the native side with a log line naming it.
//
// Before the game has started, sendMessage is not yet bound and throws
// UnsatisfiedLinkError: nothing the publisher does may answer a call the
// game has not made.
public final class NativeBridge {
	public static native void sendMessage(String objectName, String methodName, String argument);

	private NativeBridge()
	{
	}
}
