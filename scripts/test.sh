#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: the host build's
# suites and, beside the debug build, the browser bundle played in headless
# Chromium. Usage: scripts/test.sh [debug|release|asan]
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-debug}"
scripts/setup.sh "$preset"
# The browser test runs once, with the plain build; the sanitizers have
# nothing to add to a page.
if [[ $preset != asan ]]; then
  bash scripts/web-build.sh >/dev/null
fi
ctest --preset "$preset" -j "$(nproc)"
