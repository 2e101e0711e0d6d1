#!/usr/bin/env bash
# Makes the user's guide's pictures from the scenes in docs/scenes, and the parts of docs/guide.md
# that come from the tool: the control table, the palettes, what Create builds and the messages;
# then checks each claim of the guide's prose marked `<!-- checked: NAME -->` (guide_claims.py).
#
#   bash scripts/make-guide.sh                        build the tool, rewrite docs/guide-pictures,
#                                                     the guide's generated parts and the README's
#                                                     pictures (the 3-D page's in Chromium)
#   bash scripts/make-guide.sh --tool T --check OUT   (the test command) the pictures into OUT; fails
#                                                     when a scene no longer builds, a picture
#                                                     cannot be made or differs from the one in
#                                                     docs/, the 3-D page's was taken of a page
#                                                     the tool no longer writes, or the guide no
#                                                     longer says what the tool says
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

tool=""
check=false
out=""
while [ $# -gt 0 ]; do
  case "$1" in
    --tool) tool="$2"; shift 2 ;;
    --check) check=true; shift ;;
    -h|--help) sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "make-guide: unknown option $1" >&2; exit 4 ;;
    *) out="$1"; shift ;;
  esac
done
if [ -z "$tool" ]; then
  bash "$root/scripts/install-deps.sh"
  (cd "$root" && cmake --preset release >/dev/null &&
    cmake --build --preset release -j "$(nproc)" --target chainrig_cli)
  tool="$root/build/release/cli/chainrig"
fi
if [ -z "$out" ]; then
  if $check; then
    echo "make-guide: --check needs an output folder" >&2
    exit 4
  fi
  out="$root/docs/guide-pictures"
  rm -f "$out"/*.png  # the folder is the script's own; a picture no longer made must not stay
fi
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The same clock and time zone every time, so the rig tag, the random colours and the elements
# folder's time stamp come out the same.
export TZ=UTC
# The checks' Python modules sit in scripts/; compiled copies would litter the source tree.
export PYTHONDONTWRITEBYTECODE=1
clock=(--clock 1700000000)
scenes="$root/docs/scenes"

fail() {
  echo "make-guide: $*" >&2
  exit 1
}

# picture NAME SCENE [preview options]
picture() {
  local name="$1" scene="$2" status=0
  shift 2
  "$tool" preview "$scene" -o "$out/$name.png" "${clock[@]}" "$@" >/dev/null \
    2>"$work/preview.txt" || status=$?
  # A rig the guide shows failing must still fail: preview draws it and ends with 5.
  local expected=0
  [ "${failing_rig:-}" = "$name" ] && expected=5
  if [ "$status" -ne "$expected" ]; then
    cat "$work/preview.txt" >&2
    fail "$name.png: chainrig preview $scene ended with status $status, not $expected"
  fi
  echo "$name.png" >>"$work/pictures.txt"
  echo "$out/$name.png docs/guide-pictures/$name.png" >>"$work/drawn.txt"
}

# The top of the Effect Controls panel as the host shows it: the banner the effect draws. The
# tool draws no other control, so neither does the guide.
"$tool" banner "$out/banner.png" >/dev/null ||
  fail "banner.png: chainrig banner ended with status $?"
echo "banner.png" >>"$work/pictures.txt"
echo "$out/banner.png docs/guide-pictures/banner.png" >>"$work/drawn.txt"

# The README's contact sheet is drawn and checked with the guide's pictures, so it cannot go stale.
# readme_picture NAME SCENE [preview options]
readme_picture() {
  local name="$1" scene="$2" file="$root/docs/$1.png"
  shift 2
  $check && file="$out/readme/$name.png"
  mkdir -p "$(dirname "$file")"
  "$tool" preview "$scene" -o "$file" "${clock[@]}" "$@" >/dev/null ||
    fail "$name.png: chainrig preview $scene ended with status $?"
  echo "$file docs/$name.png" >>"$work/drawn.txt"
}

one=(--size 480x270)
small=(--size 320x180)
sheet=(--frames 0.25:2.75:6 --size 576x216)

picture create "$scenes/create.json" "${one[@]}"
for theme in single gradient hue-shift random palette; do
  picture "theme-$theme" "$scenes/theme-$theme.json" "${small[@]}"
done
for reveal in linear ease ease-in ease-out; do
  picture "reveal-$reveal" "$scenes/reveal-$reveal.json" "${sheet[@]}"
done
picture width-10 "$scenes/width-10.json" "${small[@]}"
picture width-100 "$scenes/width-100.json" "${small[@]}"
picture uprez-1 "$scenes/uprez-1.json" "${small[@]}"
picture uprez-4 "$scenes/uprez-4.json" "${small[@]}"
for joint in corner-pin power-pin none; do
  picture "joint-$joint" "$scenes/joint-$joint.json"
done
picture after-width "$scenes/after-width.json" "${small[@]}"
picture after-rename "$scenes/after-rename.json" "${small[@]}"
picture after-move-key "$scenes/after-move-key.json" "${sheet[@]}"
picture helix-vitamin-c "$root/examples/helix.json" "${one[@]}"
picture closed-loop "$scenes/closed-loop.json" "${small[@]}"
failing_rig=same-place picture same-place "$scenes/same-place.json" "${small[@]}"
picture steep-flat "$scenes/steep-flat.json" "${small[@]}"
picture steep-depth "$scenes/steep-depth.json" "${small[@]}"
picture depth-with-height "$scenes/depth-with-height.json" "${small[@]}"
picture spiral-flat "$scenes/spiral-flat.json" --size 400x225
picture spiral-drift "$scenes/spiral-drift.json" --size 400x225
picture turn-vertical "$scenes/turn-vertical.json" "${small[@]}"
readme_picture helix-contact-sheet "$root/examples/helix_reveal.json" --frames 0:8.25:12

# The README's picture of the 3-D page is a browser's screenshot, which no two browsers draw byte
# for byte; what it shows is the page the tool writes and the steps of the shot. Those are kept
# beside it in docs/viewer-helix.txt, and a page that is no longer the one photographed makes the
# picture stale.
viewer_scene="$root/examples/helix_reveal.json"
viewer_shot=(--size 1200x700 --time 5 --drag 110,-25)
"$tool" view "$viewer_scene" -o "$work/viewer-helix.html" "${clock[@]}" >/dev/null ||
  fail "viewer-helix.png: chainrig view $viewer_scene ended with status $?"
{
  echo "docs/viewer-helix.png is headless Chromium's picture of the page"
  echo "  chainrig view examples/helix_reveal.json ${clock[*]}"
  echo "  sha256 $(sha256sum <"$work/viewer-helix.html" | cut -d' ' -f1)"
  echo "taken by viewer/screenshot.mjs ${viewer_shot[*]}"
} >"$work/viewer-helix.txt"
if ! $check; then
  node "$root/viewer/screenshot.mjs" "$work/viewer-helix.html" "$root/docs/viewer-helix.png" \
    "${viewer_shot[@]}" || fail "viewer-helix.png: the screenshot failed"
  cp "$work/viewer-helix.txt" "$root/docs/viewer-helix.txt"
fi

# The controls as the effect registers them; the palettes are the Color Theme items after the
# separator, each drawn on five segments (its five colours) and on twelve (what a longer path gets),
# on a mid grey where black shows as well as white, and with no marks over the colours.
palette_style=(--background 128,128,128 --no-markers)
"$tool" params --json >"$work/params.json" || fail "chainrig params --json ended with status $?"
python3 "$root/scripts/guide-facts.py" palettes "$work/params.json" |
  while IFS=$'\t' read -r slug name; do
    for kind in strip rig; do
      python3 "$root/scripts/guide-facts.py" scene "$scenes/palette-$kind.json" "$name" \
        >"$work/palette.json"
      suffix=""
      [ "$kind" = rig ] && suffix="-rig"
      if [ "$kind" = rig ]; then
        picture "palette-$slug$suffix" "$work/palette.json" "${one[@]}" "${palette_style[@]}"
      else
        picture "palette-$slug$suffix" "$work/palette.json" --size 540x120 "${palette_style[@]}"
        # Its five solids' colours, which the guide prints beside the picture.
        "$tool" build "$work/palette.json" -o "$work/palette-$slug" "${clock[@]}" >/dev/null ||
          fail "build palette-strip.json with $name ended with status $?"
      fi
    done
  done

# What Create builds, and each message with the scene that shows it.
"$tool" build "$scenes/create.json" -o "$work/create" "${clock[@]}" >"$work/create.txt" ||
  fail "chainrig build create.json ended with status $?"
for scene in "$scenes"/message-*.json; do
  name="$(basename "$scene" .json)"
  status=0
  "$tool" build "$scene" -o "$work/$name" "${clock[@]}" >/dev/null || status=$?
  [ "$status" -eq 1 ] || fail "$name.json: build ended with status $status, not 1 (declined)"
done
# The panel's message when the host cannot lend the effect what it draws the banner with.
status=0
"$tool" banner "$work/panel.png" --withhold-suite "PF Effect Custom UI Suite:1" \
  2>"$work/message-banner.txt" || status=$?
[ "$status" -eq 2 ] || fail "the banner without its suite ended with status $status, not 2"
"$tool" about >"$work/about.txt" || fail "chainrig about ended with status $?"

# The figures the guide quotes: how far each reveal has opened the first segment a quarter, half
# and three quarters through it; how far the joints reach; what the rig follows after Create; the
# sizes the Uprez Factor gives;
# which of Vitamin C's colours the 39 segments of the helix get, beside the five colours themselves.
for reveal in linear ease ease-in ease-out; do
  "$tool" eval "$scenes/reveal-$reveal.json" --frames 0.25:0.75:3 --json "${clock[@]}" \
    >"$work/eval-reveal-$reveal.jsonl" || fail "eval reveal-$reveal.json ended with status $?"
done
for scene in steep-flat steep-depth spiral-flat spiral-drift turn-vertical create after-width \
  after-rename; do
  "$tool" eval "$scenes/$scene.json" --json "${clock[@]}" >"$work/eval-$scene.json" ||
    fail "eval $scene.json ended with status $?"
done
"$tool" build "$root/examples/helix.json" -o "$work/helix" "${clock[@]}" >/dev/null ||
  fail "build examples/helix.json ended with status $?"
"$tool" build "$scenes/palette-strip.json" -o "$work/palette-strip" "${clock[@]}" >/dev/null ||
  fail "build palette-strip.json ended with status $?"
for scene in uprez-1 uprez-4; do
  "$tool" build "$scenes/$scene.json" -o "$work/$scene" "${clock[@]}" >/dev/null ||
    fail "build $scene.json ended with status $?"
done

if $check; then
  # Every picture is drawn the same, byte for byte, from the same scene and tool: one that differs
  # from the file in docs/ is stale.
  stale=0
  while read -r drawn kept; do
    if ! cmp -s "$drawn" "$root/$kept"; then
      echo "make-guide: $kept differs from what the tool draws" \
        "(bash scripts/make-guide.sh redraws it)" >&2
      stale=1
    fi
  done <"$work/drawn.txt"
  if ! cmp -s "$work/viewer-helix.txt" "$root/docs/viewer-helix.txt"; then
    diff "$root/docs/viewer-helix.txt" "$work/viewer-helix.txt" >&2 || true
    echo "make-guide: docs/viewer-helix.png was taken of another page than the tool writes now" \
      "(bash scripts/make-guide.sh takes it again)" >&2
    stale=1
  fi
  shot_size="$(python3 "$root/tests/picture/png_probe.py" "$root/docs/viewer-helix.png" size)"
  if [ "$shot_size" != "${viewer_shot[1]}" ]; then
    echo "make-guide: docs/viewer-helix.png is $shot_size, not the shot's ${viewer_shot[1]}" >&2
    stale=1
  fi
  status=0
  python3 "$root/scripts/guide-facts.py" check "$root/docs/guide.md" "$work" "$tool" || status=$?
  [ "$stale" -eq 0 ] || exit 1
  exit "$status"
fi
python3 "$root/scripts/guide-facts.py" write "$root/docs/guide.md" "$work" "$tool"
