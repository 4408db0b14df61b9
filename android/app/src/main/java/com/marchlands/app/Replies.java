package com.marchlands.app;

import java.util.concurrent.atomic.AtomicBoolean;

// How GameCalls answers the game through NativeBridge.
final class Replies {
	private Replies()
	{
	}

	// One payment per video shown: SDKs differ in how often they report a
	// reward, and the game pays each message it receives.
	static void rewardedVideo(Publisher publisher, String action)
	{
		AtomicBoolean paid = new AtomicBoolean();
		publisher.showRewardedVideo(action, () -> {
			if(paid.compareAndSet(false, true))
				NativeBridge.sendMessage(GameCalls.DISPATCHER, action, "");
		});
	}

	// An empty answer counts as none: the game would show an empty mailbox.
	static void answer(Publisher publisher, String question, String objectName, String methodName)
	{
		String value = publisher.serviceAnswer(question);
		NativeBridge.sendMessage(objectName, methodName, value == null || value.isEmpty() ? GameCalls.NOT_OFFERED : value);
	}
}
