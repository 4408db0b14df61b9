package com.marchlands.app;

// ANDROID ONLY. Needs the Android SDK; the host never compiles it.
//
// The publisher until the ad network's and the publisher's SDKs are wired
// in, the phone's twin of the desktop's stand-in: a rewarded video is a
// dialog that pays when the player says it was watched, screen hooks are
// log lines, service answers and page addresses come from string resources
// named "service_<question>" and "page_<page>" (absent: not offered).
//
// Where the real SDKs plug in: showRewardedVideo loads and shows the
// network's rewarded ad and runs watched from its reward call-back;
// screenShown shows interstitials or banners; serviceAnswer and openPage
// ask the publisher's services SDK.

import android.app.Activity;
import android.app.AlertDialog;
import android.content.Intent;
import android.net.Uri;
import android.util.Log;

final class StandInPublisher implements Publisher {
	private static final String TAG = "marchlands";

	private final Activity activity;

	StandInPublisher(Activity activity)
	{
		this.activity = activity;
	}

	// The dialog takes the window's focus, which SDL reports to the game as
	// the app's focus loss, as a real ad's activity would.
	@Override
	public void showRewardedVideo(String action, Runnable watched)
	{
		activity.runOnUiThread(() -> new AlertDialog.Builder(activity)
			.setTitle("Rewarded video")
			.setMessage(action)
			.setCancelable(false)
			.setPositiveButton("Watched", (dialog, which) -> watched.run())
			.setNegativeButton("Close", (dialog, which) -> {})
			.show());
	}

	@Override
	public void screenShown(String hook)
	{
		Log.i(TAG, "screen hook " + hook);
	}

	@Override
	public String serviceAnswer(String question)
	{
		return text("service_" + question);
	}

	@Override
	public void openPage(String page)
	{
		String address = text("page_" + page);
		if(address == null)
		{
			Log.i(TAG, "no address for the page " + page);
			return;
		}
		activity.runOnUiThread(() -> activity.startActivity(new Intent(Intent.ACTION_VIEW, Uri.parse(address))));
	}

	private String text(String name)
	{
		int id = activity.getResources().getIdentifier(name, "string", activity.getPackageName());
		return id == 0 ? null : activity.getString(id);
	}
}
