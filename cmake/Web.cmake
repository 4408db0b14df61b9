# The browser build's libraries: static archives that scripts/web-deps.sh
# built with Emscripten into one prefix, given to targets under the names the
# host's packages give them, so the engine's own CMake files need no second
# spelling.
set(MARCH_WEB_PREFIX "" CACHE PATH "The prefix scripts/web-deps.sh printed")
if(NOT IS_DIRECTORY "${MARCH_WEB_PREFIX}/lib")
  message(FATAL_ERROR "MARCH_WEB_PREFIX must name the prefix scripts/web-deps.sh built (got '${MARCH_WEB_PREFIX}')")
endif()

function(march_web_archive target)
  set(archives "")
  foreach(name ${ARGN})
    set(archive "${MARCH_WEB_PREFIX}/lib/lib${name}.a")
    if(NOT EXISTS "${archive}")
      message(FATAL_ERROR "the browser build needs ${archive}; run scripts/web-deps.sh")
    endif()
    list(APPEND archives "${archive}")
  endforeach()
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES INTERFACE_LINK_LIBRARIES "${archives}")
endfunction()

march_web_archive(SDL2::SDL2 SDL2)
set_target_properties(SDL2::SDL2 PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${MARCH_WEB_PREFIX}/include/SDL2;${MARCH_WEB_PREFIX}/include")
march_web_archive(SDL2_image::SDL2_image SDL2_image)
march_web_archive(SDL2_mixer::SDL2_mixer SDL2_mixer)
march_web_archive(SDL2_ttf::SDL2_ttf SDL2_ttf freetype)
foreach(library SDL2_image::SDL2_image SDL2_mixer::SDL2_mixer SDL2_ttf::SDL2_ttf)
  set_property(TARGET ${library} APPEND PROPERTY INTERFACE_LINK_LIBRARIES SDL2::SDL2)
endforeach()
march_web_archive(SQLite::SQLite3 sqlite3)
set_target_properties(SQLite::SQLite3 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${MARCH_WEB_PREFIX}/include")

# Header-only, from the host's -dev packages copied into the prefix.
foreach(library nlohmann_json::nlohmann_json spdlog::spdlog CLI11::CLI11)
  add_library(${library} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${library} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${MARCH_WEB_PREFIX}/include")
endforeach()
set_target_properties(spdlog::spdlog PROPERTIES INTERFACE_COMPILE_DEFINITIONS "SPDLOG_FMT_EXTERNAL;FMT_HEADER_ONLY")

# C++ exceptions are how a failed operation ends without ending the frame;
# the browser runs them natively.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
