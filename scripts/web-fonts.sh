#!/usr/bin/env bash
# Writes the browser build's font: the game's CJK font cut down to the
# characters its texts use, since the whole font is about 17 MB to download.
# The texts: every string in content/*.json and content/**/*.json (the
# language table content/lang/UILanguageTextConfig.json among them, so every
# language's texts are drawn, a player's picked one included), the
# non-ASCII string and character literals of the code (labels it composes,
# such as the level title, and the glyph the text cache checks for), and
# printable ASCII for the numbers and Latin text the code formats.
# The source font is the one the desktop build uses: MARCH_FONT, or what
# fontconfig gives for "WenQuanYi Zen Hei".
# Usage: scripts/web-fonts.sh OUTPUT_DIR   (prints the written font's path last)
set -euo pipefail

say() { echo "web-fonts: $*" >&2; }
fail() { say "$*"; exit 1; }

(($# == 1)) || fail "usage: scripts/web-fonts.sh OUTPUT_DIR"
out=$(realpath -m -- "$1")
cd "$(dirname "$0")/.."

missing=()
for p in fonttools fonts-wqy-zenhei fontconfig python3; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  as_root=()
  [[ $(id -u) -ne 0 ]] && as_root=(sudo)
  say "installing: ${missing[*]}"
  "${as_root[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq "${missing[@]}" >&2
fi

source_font=${MARCH_FONT:-$(fc-match -f '%{file}' 'WenQuanYi Zen Hei' 2>/dev/null || true)}
[[ -f $source_font ]] || fail "no source font: set MARCH_FONT or install fonts-wqy-zenhei (got \"$source_font\")"

mkdir -p "$out"
text=$(mktemp)
trap 'rm -f "$text"' EXIT

# A broken content file stops the run with its name: a font cut from part of
# the texts would draw the rest as empty boxes.
/usr/bin/python3 - "$text" <<'EOF'
import glob, json, re, sys

chars = {chr(c) for c in range(0x20, 0x7f)}

def walk(value):
    if isinstance(value, str):
        chars.update(value)
    elif isinstance(value, list):
        for item in value:
            walk(item)
    elif isinstance(value, dict):
        for key, item in value.items():
            chars.update(key)
            walk(item)

files = sorted(set(glob.glob("content/*.json") + glob.glob("content/**/*.json", recursive=True)))
if not files:
    sys.exit("web-fonts: no content/*.json found; run from the repository")
for name in files:
    try:
        with open(name, encoding="utf-8") as f:
            walk(json.load(f))
    except (OSError, UnicodeDecodeError, json.JSONDecodeError) as error:
        sys.exit(f"web-fonts: {name}: {error}")

literal = re.compile(r'"(?:[^"\\\n]|\\.)*"|\'(?:[^\'\\\n]|\\.)*\'')
sources = [p for d in ("app", "game", "engine")
           for p in glob.glob(f"{d}/**/*.[ch]*", recursive=True) if p.endswith((".cpp", ".h"))]
for name in sorted(sources):
    with open(name, encoding="utf-8") as f:
        for match in literal.findall(f.read()):
            chars.update(c for c in match if ord(c) > 0x7f)

chars -= {"\n", "\r", "\t"}
with open(sys.argv[1], "w", encoding="utf-8") as f:
    f.write("".join(sorted(chars)))
print(f"{len(files)} content files, {len(chars)} characters", file=sys.stderr)
EOF

name=$(basename "${source_font%.*}")-subset.ttf
# A collection holds several faces; the game opens the first.
pyftsubset "$source_font" --font-number=0 --text-file="$text" --output-file="$out/$name"

# pyftsubset skips characters the font lacks without a word; those would be
# drawn as nothing, so name them.
/usr/bin/python3 - "$text" "$out/$name" <<'EOF'
import sys
from fontTools.ttLib import TTFont
text = open(sys.argv[1], encoding="utf-8").read()
cmap = TTFont(sys.argv[2]).getBestCmap()
lacking = "".join(c for c in text if ord(c) not in cmap and c != " ")
if lacking:
    print(f"web-fonts: warning: the font has no glyph for: {lacking}", file=sys.stderr)
EOF

before=$(stat -c %s "$source_font")
after=$(stat -c %s "$out/$name")
non_ascii=$(/usr/bin/python3 -c 'import sys; print("".join(c for c in open(sys.argv[1], encoding="utf-8").read() if ord(c) > 0x7f))' "$text")
say "$source_font: $before bytes -> $out/$name: $after bytes; non-ASCII asked for: $non_ascii"
echo "$out/$name"
