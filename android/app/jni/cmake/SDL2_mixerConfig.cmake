# Answers find_package(SDL2_mixer CONFIG) with the target the Android build made
# from source (android/app/jni/CMakeLists.txt). Untested sketch.
if(NOT TARGET SDL2_mixer::SDL2_mixer)
  set(SDL2_mixer_FOUND FALSE)
  set(SDL2_mixer_NOT_FOUND_MESSAGE "add_subdirectory(SDL2_mixer) must come before the engine")
  return()
endif()
set(SDL2_mixer_FOUND TRUE)
