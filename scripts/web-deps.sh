#!/usr/bin/env bash
# Builds the browser build's libraries (SDL2, FreeType, SDL2_ttf, SDL2_image,
# SDL2_mixer, SQLite) from Debian's source packages as static WebAssembly
# libraries in one prefix, and copies the header-only libraries beside them.
# Emscripten's own ports download at build time, which these machines cannot.
#
# The prefix is cached at ${MARCH_WEB_CACHE:-~/.cache/marchlands-web}/KEY, the
# key naming every version and a hash of the flags below, so a second run only
# prints it. Progress goes to standard error; the last line of standard output
# is the prefix. A CMake project configured with emcmake includes
# PREFIX/web-deps.cmake to get web::SDL2, web::SDL2_image, web::SDL2_ttf,
# web::SDL2_mixer, web::sqlite3 and web::headers.
# Usage: scripts/web-deps.sh
set -euo pipefail

# Upstream versions Debian 12 ships; apt-get source fetches the current Debian
# revision of each, and a different upstream version stops the build.
sdl2_version=2.26.5
freetype_version=2.12.1
ttf_version=2.20.1
image_version=2.6.3
mixer_version=2.6.2
sqlite_version=3.40.1

# Everything below that changes the built files is part of the cache key.
opt_flags="-O2 -DNDEBUG"
common_flags=(
  -DCMAKE_BUILD_TYPE=Release
  "-DCMAKE_C_FLAGS_RELEASE=$opt_flags"
  "-DCMAKE_CXX_FLAGS_RELEASE=$opt_flags"
  -DBUILD_SHARED_LIBS=OFF
  -DCMAKE_INSTALL_LIBDIR=lib
)
# The game runs on one thread; SDL's default pthreads build would need
# -pthread in every object and a cross-origin-isolated page.
sdl2_flags=(-DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_THREADS=OFF -DSDL_TEST=OFF)
freetype_flags=(-DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON
  -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_ZLIB=ON)
ttf_flags=(-DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF)
# The art is SVG and screenshots are PNG; every other loader only adds size.
image_flags=(-DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=ON
  -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_SVG=ON -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF)
for format in AVIF BMP GIF JPG JXL LBM PCX PNM QOI TGA TIF WEBP XCF XPM XV; do
  image_flags+=("-DSDL2IMAGE_$format=OFF")
done
mixer_flags=(-DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_VORBIS=STB
  -DSDL2MIXER_WAVE=ON -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF
  -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_SAMPLES=OFF)
sqlite_flags=(-O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION)
header_packages=(nlohmann-json3-dev libspdlog-dev libfmt-dev libcli11-dev)

# brotli and librsvg2-bin finish the site (scripts/web-site.sh): compressed copies, app icons.
packages=(emscripten tcl dpkg-dev fonttools cmake ninja-build build-essential brotli librsvg2-bin
  xz-utils "${header_packages[@]}")

say() { echo "web-deps: $*" >&2; }
fail() { say "$*"; exit 1; }

as_root=()
[[ $(id -u) -ne 0 ]] && as_root=(sudo)

# One dpkg-query for every package: the cached run costs a few milliseconds.
declare -A version=()
read_versions() {
  local name status v
  version=()
  while read -r name status v; do
    if [[ $status == installed ]]; then
      version[$name]=$v
    fi
  done < <(dpkg-query -W -f='${Package} ${db:Status-Status} ${Version}\n' "${packages[@]}" 2>/dev/null || true)
}

install_missing() {
  local missing=() p
  read_versions
  for p in "${packages[@]}"; do
    [[ -n ${version[$p]:-} ]] || missing+=("$p")
  done
  if ((${#missing[@]})); then
    say "installing: ${missing[*]}"
    "${as_root[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq "${missing[@]}" >&2
    read_versions
  fi
}

# Debian's upstream part of a package version: 1:1.10.0+ds-0.4 -> 1.10.0.
upstream() {
  local v=${1#*:}
  v=${v%-*}
  v=${v%%[~+]*}
  echo "$v"
}

# Source entries mirroring the binary ones, so apt-get source sees the same
# archive, suites and keys; apt's lists are refreshed when either was missing.
ensure_deb_src() {
  local list=/etc/apt/sources.list.d/marchlands-src
  if ! apt-get indextargets --format '$(IDENTIFIER)' 2>/dev/null | grep -qx Sources; then
    if [[ -f /etc/apt/sources.list.d/debian.sources ]]; then
      sed 's/^Types:.*\bdeb\b.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
        | "${as_root[@]}" tee "$list.sources" >/dev/null
    elif grep -qs '^deb ' /etc/apt/sources.list; then
      sed -n 's/^deb /deb-src /p' /etc/apt/sources.list | "${as_root[@]}" tee "$list.list" >/dev/null
    else
      fail "no Debian archive entry to mirror as deb-src; add one under /etc/apt/sources.list.d/"
    fi
    say "added $(ls "$list".*) for apt-get source"
  fi
  if ! apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Version:'; then
    "${as_root[@]}" apt-get update -qq
  fi
}

cache_key() {
  local flags p
  flags=$(
    declare -p opt_flags common_flags sdl2_flags freetype_flags ttf_flags image_flags \
      mixer_flags sqlite_flags
    for p in "${header_packages[@]}"; do
      echo "$p ${version[$p]}"
    done
  )
  printf 'sdl2-%s_ft-%s_ttf-%s_img-%s_mix-%s_sqlite-%s_emsdk-%s_%s' \
    "$sdl2_version" "$freetype_version" "$ttf_version" "$image_version" "$mixer_version" \
    "$sqlite_version" "$(upstream "${version[emscripten]}")" "$(sha256sum <<<"$flags" | cut -c1-10)"
}

# Runs a step with its output in a log; on failure shows the log's end.
logged() {
  local log=$1
  shift
  if ! "$@" >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    fail "failed: $* (whole log: $log)"
  fi
}

# apt-get source unpacks into PACKAGE-VERSION[+dfsg]; anything else means
# Debian moved on and the versions above need a look.
fetch_sources() {
  say "fetching sources into $work/src"
  mkdir -p "$work/src"
  (cd "$work/src" && logged "$work/fetch.log" apt-get source \
    libsdl2 freetype libsdl2-ttf libsdl2-image libsdl2-mixer sqlite3)
  local pair dir
  for pair in libsdl2:$sdl2_version freetype:$freetype_version libsdl2-ttf:$ttf_version \
    libsdl2-image:$image_version libsdl2-mixer:$mixer_version sqlite3:$sqlite_version; do
    dir=$(find "$work/src" -maxdepth 1 -type d -name "${pair%%:*}-${pair#*:}*" | head -n 1)
    [[ -n $dir ]] || fail "apt-get source gave no ${pair%%:*} ${pair#*:} (found: $(ls "$work/src" | grep "^${pair%%:*}-" | tr '\n' ' '))"
    src[${pair%%:*}]=$dir
  done
}

cmake_build() {
  local name=$1 dir=$2 start=$SECONDS
  shift 2
  logged "$work/$name-configure.log" emcmake cmake -S "$dir" -B "$work/build/$name" -G Ninja \
    "${common_flags[@]}" -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_FIND_ROOT_PATH="$prefix" "$@"
  logged "$work/$name-build.log" cmake --build "$work/build/$name" -j "$jobs"
  logged "$work/$name-install.log" cmake --install "$work/build/$name"
  say "built $name in $((SECONDS - start)) s"
}

# The amalgamation is generated on the host (it needs tclsh), then compiled
# for the browser: one file, no threads, no loadable extensions.
build_sqlite() {
  local b=$work/build/sqlite start=$SECONDS
  mkdir -p "$b"
  (cd "$b" && logged "$work/sqlite-configure.log" "${src[sqlite3]}/configure" \
    && logged "$work/sqlite-amalgamation.log" make -j "$jobs" sqlite3.c)
  logged "$work/sqlite-compile.log" emcc "${sqlite_flags[@]}" -c "$b/sqlite3.c" -o "$b/sqlite3.o"
  rm -f "$prefix/lib/libsqlite3.a"
  logged "$work/sqlite-archive.log" emar rcs "$prefix/lib/libsqlite3.a" "$b/sqlite3.o"
  cp "$b/sqlite3.h" "$b/sqlite3ext.h" "$prefix/include/"
  say "built sqlite in $((SECONDS - start)) s"
}

# Only these libraries' own folders, never the host's whole /usr/include.
copy_headers() {
  say "copying header-only libraries"
  local p d
  for p in "${header_packages[@]}"; do
    dpkg -L "$p" | sed -n 's|^/usr/include/\([^/]*\)/.*|\1|p' | sort -u | while read -r d; do
      cp -r "/usr/include/$d" "$prefix/include/"
    done
  done
}

# The targets file does not depend on the built libraries, so a change to it
# rewrites it in place instead of rebuilding the prefix.
cmake_file() {
  cat <<'EOF'
# Imported targets of the browser build's libraries, made by
# scripts/web-deps.sh. Include this file from a project configured with
# emcmake cmake. Paths are relative to this file, so the prefix may move.
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "web-deps.cmake holds WebAssembly libraries; configure with emcmake cmake")
endif()
if(TARGET web::SDL2)
  return()
endif()
get_filename_component(_web_prefix "${CMAKE_CURRENT_LIST_DIR}" ABSOLUTE)

# em++'s link step runs its JavaScript optimizer under node with Debian's
# node-acorn, which a node not built by Debian does not find by itself.
if(NOT DEFINED CMAKE_CXX_LINKER_LAUNCHER AND EXISTS /usr/share/nodejs/acorn)
  set(_web_node node)
  if(CMAKE_CROSSCOMPILING_EMULATOR)
    list(GET CMAKE_CROSSCOMPILING_EMULATOR 0 _web_node)
  endif()
  execute_process(COMMAND "${_web_node}" -e "require('acorn')"
    RESULT_VARIABLE _web_acorn OUTPUT_QUIET ERROR_QUIET)
  if(NOT _web_acorn EQUAL 0)
    set(CMAKE_CXX_LINKER_LAUNCHER "${CMAKE_COMMAND};-E;env;NODE_PATH=/usr/share/nodejs")
    set(CMAKE_C_LINKER_LAUNCHER "${CMAKE_CXX_LINKER_LAUNCHER}")
  endif()
  unset(_web_node)
  unset(_web_acorn)
endif()

function(_web_library name file)
  set(location "${_web_prefix}/lib/${file}")
  if(NOT EXISTS "${location}")
    message(FATAL_ERROR "web-deps: ${location} is missing; run scripts/web-deps.sh again")
  endif()
  add_library(web::${name} STATIC IMPORTED GLOBAL)
  set_target_properties(web::${name} PROPERTIES IMPORTED_LOCATION "${location}")
endfunction()

_web_library(SDL2 libSDL2.a)
target_include_directories(web::SDL2 INTERFACE "${_web_prefix}/include/SDL2" "${_web_prefix}/include")
# Emscripten's own SDL2 port adds these at link time: SDL's browser audio
# driver calls two JavaScript helpers that are left out otherwise. They are
# named in a file because CMake's Ninja generator mangles a "$" in a link
# option. A project that sets this list itself must name both.
target_link_options(web::SDL2 INTERFACE
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${_web_prefix}/lib/sdl2-js-helpers.txt")
_web_library(freetype libfreetype.a)
target_include_directories(web::freetype INTERFACE "${_web_prefix}/include/freetype2")
_web_library(SDL2_ttf libSDL2_ttf.a)
target_link_libraries(web::SDL2_ttf INTERFACE web::SDL2 web::freetype)
_web_library(SDL2_image libSDL2_image.a)
target_link_libraries(web::SDL2_image INTERFACE web::SDL2)
_web_library(SDL2_mixer libSDL2_mixer.a)
target_link_libraries(web::SDL2_mixer INTERFACE web::SDL2)
_web_library(sqlite3 libsqlite3.a)
target_include_directories(web::sqlite3 INTERFACE "${_web_prefix}/include")

# nlohmann-json, spdlog over an external fmt, fmt and CLI11, all header-only.
add_library(web::headers INTERFACE IMPORTED GLOBAL)
target_include_directories(web::headers INTERFACE "${_web_prefix}/include")
target_compile_definitions(web::headers INTERFACE SPDLOG_FMT_EXTERNAL FMT_HEADER_ONLY)
unset(_web_prefix)
EOF
}

write_if_changed() {
  if [[ ! -f $1 || $(<"$1") != "$2" ]]; then
    printf '%s\n' "$2" >"$1"
  fi
}

write_cmake_file() {
  write_if_changed "$prefix/web-deps.cmake" "$(cmake_file)"
  write_if_changed "$prefix/lib/sdl2-js-helpers.txt" $'$autoResumeAudioContext\n$dynCall'
}

build_all() {
  local start=$SECONDS p
  rm -rf "$prefix" "$work"
  mkdir -p "$prefix/include" "$prefix/lib" "$work"
  declare -gA src=()
  ensure_deb_src
  fetch_sources
  cmake_build sdl2 "${src[libsdl2]}" "${sdl2_flags[@]}"
  cmake_build freetype "${src[freetype]}" "${freetype_flags[@]}"
  cmake_build sdl2_ttf "${src[libsdl2-ttf]}" "${ttf_flags[@]}"
  cmake_build sdl2_image "${src[libsdl2-image]}" "${image_flags[@]}"
  cmake_build sdl2_mixer "${src[libsdl2-mixer]}" "${mixer_flags[@]}"
  build_sqlite
  copy_headers
  write_cmake_file
  {
    echo "key $key"
    (cd "$work/src" && ls -1 ./*.dsc | sed 's|^\./||; s|\.dsc$||')
    for p in "${header_packages[@]}"; do echo "${p}_${version[$p]}"; done
  } >"$prefix/VERSIONS"
  rm -rf "$work"
  # Written last: a prefix without it is a build that did not finish.
  touch "$prefix/.complete"
  say "all built in $((SECONDS - start)) s with $jobs jobs"
}

install_missing
cache=${MARCH_WEB_CACHE:-$HOME/.cache/marchlands-web}
key=$(cache_key)
prefix=$cache/$key
work=$cache/work-$key
jobs=$(nproc)

if [[ ! -f $prefix/.complete ]]; then
  mkdir -p "$cache"
  exec 9>"$cache/$key.lock"
  flock 9
  # Another run may have finished it while this one waited.
  [[ -f $prefix/.complete ]] || build_all
fi
write_cmake_file
echo "$prefix"
