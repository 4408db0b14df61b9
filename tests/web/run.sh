#!/usr/bin/env bash
# Runs the browser tests against build/web/site in headless Chromium,
# installing Chromium and the test's npm packages when they are missing.
# Skips, saying why, only where Chromium cannot be installed.
set -euo pipefail
cd "$(dirname "$0")"

site=${MARCH_WEB_SITE:-$(realpath -m ../../build/web/site)}
if [[ ! -f $site/marchlands.wasm ]]; then
  echo "browser tests: no bundle in $site; build it with scripts/web-build.sh" >&2
  exit 1
fi
as_root=()
[[ $(id -u) -ne 0 ]] && as_root=(sudo)
install() {
  "${as_root[@]}" apt-get update -qq && DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq "$@"
}
if ! command -v npm >/dev/null; then
  install nodejs npm >&2
fi
if [[ ! -x /usr/bin/chromium ]]; then
  if ! install chromium >&2; then
    echo "browser tests SKIPPED: Chromium cannot be installed on this machine"
    exit 0
  fi
fi
if [[ ! -d node_modules/puppeteer-core ]] || [[ package-lock.json -nt node_modules/.package-lock.json ]]; then
  npm ci --no-audit --no-fund --loglevel=error >&2
fi
export MARCH_WEB_SITE=$site
exec node --test --test-concurrency=1 browser.test.mjs offline.test.mjs
