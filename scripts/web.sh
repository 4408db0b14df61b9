#!/usr/bin/env bash
# Builds the browser bundle and serves it on this machine only.
set -euo pipefail
cd "$(dirname "$0")/.."
site=$(bash scripts/web-build.sh | tail -n 1)
port="${PORT:-8080}"
echo "Marchlands: open http://127.0.0.1:$port/ (a phone on this machine's network needs a tunnel: the server listens on loopback only)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site"
