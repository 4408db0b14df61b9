# The browser build's libraries: static archives that scripts/web-deps.sh
# built with Emscripten into one prefix, given to targets under the names the
# host's packages give them, so the engine's own CMake files need no second
# spelling.
set(MARCH_WEB_PREFIX "" CACHE PATH "The prefix scripts/web-deps.sh printed")
if(NOT EXISTS "${MARCH_WEB_PREFIX}/web-deps.cmake")
  message(FATAL_ERROR "MARCH_WEB_PREFIX must name the prefix scripts/web-deps.sh built (got '${MARCH_WEB_PREFIX}')")
endif()
include(${MARCH_WEB_PREFIX}/web-deps.cmake)

foreach(pair SDL2::SDL2=web::SDL2 SDL2_image::SDL2_image=web::SDL2_image SDL2_ttf::SDL2_ttf=web::SDL2_ttf
    SDL2_mixer::SDL2_mixer=web::SDL2_mixer SQLite::SQLite3=web::sqlite3 nlohmann_json::nlohmann_json=web::headers
    spdlog::spdlog=web::headers CLI11::CLI11=web::headers)
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 name)
  list(GET pair 1 built)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  target_link_libraries(${name} INTERFACE ${built})
endforeach()

# C++ exceptions are how a failed operation ends without ending the frame;
# the browser runs them natively.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
