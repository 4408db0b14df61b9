#!/usr/bin/env bash
# Finishes the browser bundle in a site folder after the link: the app icons
# rendered from icon.svg, the service worker naming this build and the digest
# of each of its files, and a precompressed .gz and .br beside every file a
# static host sends compressed. Run by the build (app/web/CMakeLists.txt);
# running it again on a changed folder makes a new build of it.
# Usage: scripts/web-site.sh SITE SW_TEMPLATE
set -euo pipefail
site=${1:?usage: web-site.sh SITE SW_TEMPLATE}
template=$(realpath "${2:?usage: web-site.sh SITE SW_TEMPLATE}")
cd "$site"

for tool in rsvg-convert brotli gzip sha256sum; do
  command -v "$tool" >/dev/null || { echo "web-site: $tool is missing (scripts/web-deps.sh installs it)" >&2; exit 1; }
done

# Icons: the plain ones as drawn; the maskable one inside the 80 % circle a
# launcher may cut it to, on the page's own colour; the apple-touch-icon
# without transparency, which iOS would fill with black.
background='#0f0f14'
render() {
  local out=$1
  shift
  if [[ ! -f $out || icon.svg -nt $out ]]; then
    rsvg-convert "$@" -o "$out.tmp" icon.svg
    mv "$out.tmp" "$out"
  fi
}
render icon-192.png -w 192 -h 192
render icon-512.png -w 512 -h 512
render icon-maskable-512.png -w 410 -h 410 --page-width 512 --page-height 512 --left 51 --top 51 -b "$background"
render apple-touch-icon.png -w 180 -h 180 -b "$background"

# The sizes the loading bar counts the download against (the bytes as the
# page reads them, which a compressed transfer does not announce).
sizes='{'
for file in marchlands.wasm marchlands.data marchlands.js; do
  [[ -f $file ]] && sizes+="$([[ $sizes != '{' ]] && echo ', ')\"$file\": $(stat -c %s "$file")"
done
printf '%s}\n' "$sizes" >sizes.json.tmp
cmp -s sizes.json.tmp sizes.json 2>/dev/null && rm sizes.json.tmp || mv sizes.json.tmp sizes.json

# Every file of the build but the worker itself, the compressed copies and
# config.json, which the host may edit after the build: the worker keeps it
# unchecked.
mapfile -t files < <(find . -maxdepth 1 -type f ! -name sw.js ! -name config.json ! -name '*.gz' ! -name '*.br' \
  ! -name '*.tmp' -printf '%f\n' | LC_ALL=C sort)
listing=$(sha256sum "${files[@]}")
build=$(sha256sum <<<"$listing" | cut -c1-16)
json=$(awk 'BEGIN { printf "{" } { printf "%s\n  \"%s\": \"%s\"", (NR > 1 ? "," : ""), $2, $1 }
  END { if (config) printf ",\n  \"config.json\": \"\""; printf "\n}" }' config="$([[ -f config.json ]] && echo 1)" <<<"$listing")
[[ -f config.json ]] && files+=(config.json)
python3 - "$template" sw.js "$build" "$json" <<'PY'
import sys
template, out, build, files = sys.argv[1:]
text = open(template, encoding='utf-8').read().replace('@BUILD@', build).replace('@FILES@', files)
try:
    if open(out, encoding='utf-8').read() == text:
        sys.exit(0)
except FileNotFoundError:
    pass
open(out, 'w', encoding='utf-8').write(text)
PY

# Precompressed copies, made again only when their file is newer.
for file in "${files[@]}" sw.js; do
  case $file in
    *.png) continue ;;
  esac
  if [[ ! -f $file.gz || $file -nt $file.gz ]]; then
    gzip -9 -n -c "$file" >"$file.gz.tmp" && mv "$file.gz.tmp" "$file.gz"
  fi
  if [[ ! -f $file.br || $file -nt $file.br ]]; then
    brotli -q 11 -f -o "$file.br.tmp" "$file" && mv "$file.br.tmp" "$file.br"
  fi
done
echo "web-site: build $build, ${#files[@]} files" >&2
