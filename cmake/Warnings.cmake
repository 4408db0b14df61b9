# Project-wide compile flags: warnings for every target of ours, sanitizers
# when asked for. Applied through an interface target so third-party code
# keeps its own flags.
add_library(march_flags INTERFACE)
target_compile_options(march_flags INTERFACE -Wall -Wextra -Wpedantic $<IF:$<CXX_COMPILER_ID:GNU>,-Wshadow=local,-Wshadow-uncaptured-local>
  -Wnon-virtual-dtor -Wold-style-cast -Wcast-align -Woverloaded-virtual
  -Wformat=2 -Wimplicit-fallthrough)
if(EMSCRIPTEN)
  # libc++ 13 has the coroutine names only under std::experimental, which
  # clang 14 accepts with a warning at every coroutine; EM_ASM's JavaScript
  # names its arguments $0, $1. After -Wpedantic, which turns the second on.
  target_compile_options(march_flags INTERFACE -Wno-deprecated-experimental-coroutine -Wno-dollar-in-identifier-extension)
endif()
if(MARCH_WERROR)
  target_compile_options(march_flags INTERFACE -Werror)
  # GCC 12 optimising takes "text" + std::to_string(n) for an overlapping copy
  # inside std::string (its bug 105329): a warning only, kept, not an error.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(march_flags INTERFACE $<$<NOT:$<CONFIG:Debug>>:-Wno-error=restrict>)
  endif()
endif()
if(MARCH_SANITIZE)
  # GCC's maybe-uninitialized analysis misfires on sanitizer-instrumented
  # code inside the standard library (std::regex, std::function); the
  # sanitizers themselves check what that warning guesses at.
  target_compile_options(march_flags INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined $<$<CXX_COMPILER_ID:GNU>:-Wno-maybe-uninitialized>)
  target_link_options(march_flags INTERFACE -fsanitize=address,undefined)
endif()
if(MARCH_FUZZ)
  # Everything instrumented for coverage; only the fuzzers link the driver.
  # Undefined behaviour aborts, so the fuzzer keeps it as a crash instead of
  # printing it and going on.
  target_compile_options(march_flags INTERFACE -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined)
  target_link_options(march_flags INTERFACE -fsanitize=address,undefined)
endif()
target_include_directories(march_flags INTERFACE ${PROJECT_SOURCE_DIR})

# march_library(name SOURCES... DEPS...): one static library per layer.
function(march_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC march_flags ${ARG_DEPS})
endfunction()
