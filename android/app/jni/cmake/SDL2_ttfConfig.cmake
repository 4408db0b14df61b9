# Answers find_package(SDL2_ttf CONFIG) with the target the Android build made
# from source (android/app/jni/CMakeLists.txt). Untested sketch.
if(NOT TARGET SDL2_ttf::SDL2_ttf)
  set(SDL2_ttf_FOUND FALSE)
  set(SDL2_ttf_NOT_FOUND_MESSAGE "add_subdirectory(SDL2_ttf) must come before the engine")
  return()
endif()
set(SDL2_ttf_FOUND TRUE)
