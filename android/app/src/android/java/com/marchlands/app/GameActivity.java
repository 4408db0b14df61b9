package com.marchlands.app;

// ANDROID ONLY. Needs the Android SDK and SDL2's Java sources (the package
// org.libsdl.app from SDL2's android-project); the host never compiles it.
//
// The game's activity: SDL's activity, which loads the native libraries and
// runs the game's main on a thread of its own, with GameCalls' methods,
// which the game calls by name. The native bridge reads currentActivity,
// typed as the platform's Activity, from the game's thread.

import android.app.Activity;
import android.os.Bundle;

import org.libsdl.app.SDLActivity;

public class GameActivity extends SDLActivity implements GameCalls {
	public static volatile Activity currentActivity;

	private Publisher publisher;

	// libmain.so last: its JNI_OnLoad and SDL_main need the others loaded.
	@Override
	protected String[] getLibraries()
	{
		return new String[] {"SDL2", "SDL2_image", "SDL2_mixer", "SDL2_ttf", "main"};
	}

	// The publisher exists before SDL starts the game, and the activity is
	// published after, so the first call the game makes finds both.
	@Override
	protected void onCreate(Bundle savedInstanceState)
	{
		publisher = new StandInPublisher(this);
		super.onCreate(savedInstanceState);
		currentActivity = this;
	}

	// A recreated activity (rotation is locked, but the system may still
	// recreate it) publishes itself before the old one is destroyed.
	@Override
	protected void onDestroy()
	{
		if(currentActivity == this)
			currentActivity = null;
		super.onDestroy();
	}

	@Override
	public Publisher publisher()
	{
		return publisher;
	}
}
