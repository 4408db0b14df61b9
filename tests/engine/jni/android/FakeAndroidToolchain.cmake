# Stands in for the NDK's toolchain file where no NDK is installed: the host
# compilers, with ANDROID set as the NDK's file sets it. Good for configuring
# (which targets exist, what they link), not for building an APK.
set(ANDROID ON)
