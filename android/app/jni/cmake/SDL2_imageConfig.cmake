# Answers find_package(SDL2_image CONFIG) with the target the Android build made
# from source (android/app/jni/CMakeLists.txt). Untested sketch.
if(NOT TARGET SDL2_image::SDL2_image)
  set(SDL2_image_FOUND FALSE)
  set(SDL2_image_NOT_FOUND_MESSAGE "add_subdirectory(SDL2_image) must come before the engine")
  return()
endif()
set(SDL2_image_FOUND TRUE)
