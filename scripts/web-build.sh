#!/usr/bin/env bash
# Builds the browser bundle into build/web/site: the libraries from Debian's
# sources (cached outside the clone by scripts/web-deps.sh), the font subset,
# then the engine, the game and the page with Emscripten. Prints the site
# folder as its last line.
set -euo pipefail
cd "$(dirname "$0")/.."

prefix=$(bash scripts/web-deps.sh | tail -n 1)
font=$(bash scripts/web-fonts.sh build/web/fonts | tail -n 1)

# At most 8 jobs: the machine is shared with other builds.
jobs=$(( $(nproc) < 8 ? $(nproc) : 8 ))
emcmake cmake -S . -B build/web -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DMARCH_WEB_PREFIX="$prefix" -DMARCH_WEB_FONT="$font" >&2
cmake --build build/web -j "$jobs" >&2
echo "$PWD/build/web/site"
