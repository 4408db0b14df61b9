# Answers find_package(SDL2 CONFIG) with the target the Android build made
# from source (android/app/jni/CMakeLists.txt). Untested sketch.
if(NOT TARGET SDL2::SDL2)
  set(SDL2_FOUND FALSE)
  set(SDL2_NOT_FOUND_MESSAGE "add_subdirectory(SDL2) must come before the engine")
  return()
endif()
set(SDL2_FOUND TRUE)
