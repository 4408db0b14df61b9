package com.marchlands.test;

// Loads a native library the way Android's System.loadLibrary does, so the
// JVM runs its JNI_OnLoad, and asks that library what JNI_OnLoad kept.
public final class LoadProbe {
	public static void load(String path)
	{
		System.load(path);
	}

	public static native boolean keptLoadingVm();

	private LoadProbe()
	{
	}
}
