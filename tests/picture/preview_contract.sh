#!/usr/bin/env bash
# chainrig preview: writes a PNG of the size asked for (one frame or a contact sheet), refuses bad
# options with status 4 and a message naming the option, and never leaves a half-written file;
# what the picture shows is checked by its properties (a colour present where it belongs), not its
# bytes.
set -u
tool=$1 examples=$2 work=$3
probe="python3 $(dirname "$0")/png_probe.py"
rm -rf "$work" && mkdir -p "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }

png_size() {  # prints WIDTHxHEIGHT of a PNG file, or nothing when it is not one
  python3 -c '
import struct, sys
data = open(sys.argv[1], "rb").read(24)
if data[:8] == b"\x89PNG\r\n\x1a\n" and data[12:16] == b"IHDR":
    print("%dx%d" % struct.unpack(">II", data[16:24]))' "$1"
}

expect_picture() {  # name, expected WIDTHxHEIGHT, arguments after the output
  local name=$1 want=$2
  shift 2
  local out="$work/$name.png" err
  err=$("$tool" preview "$@" -o "$out" 2>&1 >/dev/null)
  local status=$?
  [ "$status" -eq 0 ] || fail "$name: exit $status, expected 0 ($err)"
  [ "$(png_size "$out")" = "$want" ] || fail "$name: picture is '$(png_size "$out")', expected $want"
}

expect_picture one-frame 320x180 "$examples/zigzag.json" --time 1 --size 320x180
expect_picture default-size 960x540 "$examples/helix.json"
expect_picture sheet 800x450 "$examples/helix_reveal.json" --frames 0:7.8:4 --size 800x450
expect_picture sheet-default 978x558 "$examples/helix_reveal.json" --frames 0:7.8:4
expect_picture tall 340x800 "$examples/reveal.json" --frames 1:5:3 --size 340x800 --comp Main
# --size is the whole sheet's; each cell is at least 160x90, the smallest sheet that small.
expect_picture smallest-sheet 338x198 "$examples/helix_reveal.json" --frames 0:5:4 --size 338x198
expect_picture smallest-frame 160x90 "$examples/zigzag.json" --size 160x90
expect_picture widest-frame 8192x90 "$examples/zigzag.json" --size 8192x90
# A sheet of one is the time A, labelled as a picture is.
expect_picture sheet-of-one 320x180 "$examples/zigzag.json" --frames 2:2:1 --size 320x180
ls -A "$work" | grep -q partial && fail "a partial file was left beside the pictures"

expect_refused() {  # name, text the message must contain, arguments
  local name=$1 want=$2
  shift 2
  local err
  err=$("$tool" preview "$@" 2>&1 >/dev/null)
  local status=$?
  [ "$status" -eq 4 ] || fail "$name: exit $status, expected 4 ($err)"
  case "$err" in *"$want"*) ;; *) fail "$name: message '$err' does not name '$want'" ;; esac
  [ ! -e "$work/refused.png" ] || fail "$name: a picture was written"
}

scene=$examples/zigzag.json
out=$work/refused.png
while IFS='|' read -r name want args; do
  # shellcheck disable=SC2086 # the table's arguments are split on purpose
  expect_refused "$name" "$want" $args
done <<EOF_CASES
size-zero|--size|$scene -o $out --size 0x10
size-one-number|--size|$scene -o $out --size 640
size-no-height|--size|$scene -o $out --size 640x
size-words|--size|$scene -o $out --size widexhigh
size-huge|--size|$scene -o $out --size 9000x100
size-just-too-wide|--size: expected WIDTHxHEIGHT, each 1 to 8192 pixels, got '8193x90'|$scene -o $out --size 8193x90
size-just-too-tall|--size: expected WIDTHxHEIGHT, each 1 to 8192 pixels, got '160x8193'|$scene -o $out --size 160x8193
size-negative|--size|$scene -o $out --size -640x360
frames-two-parts|--frames|$scene -o $out --frames 0:1
frames-backwards|--frames|$scene -o $out --frames 2:1:3
frames-none|--frames|$scene -o $out --frames 0:1:0
frames-too-many|--frames|$scene -o $out --frames 0:1:101
frames-count-words|--frames|$scene -o $out --frames 0:1:x
frames-not-finite|--frames|$scene -o $out --frames nan:1:3
frames-one-of-a-span|--frames: one time is A:A:1|$scene -o $out --frames 0:5:1
frames-beyond-the-host|--frames: 1e12 s is outside the host's times, -2147483647 to 2147483647 s|$scene -o $out --frames 0:1e12:3
time-beyond-the-host|--time: 2147483648 s is outside the host's times|$scene -o $out --time 2147483648
time-before-the-host|--time: -2147483648 s is outside the host's times|$scene -o $out --time -2147483648
sheet-too-small|--size: 1x1 is too small for a sheet of 4 (2 by 2 cells, each at least 160x90): it takes at least 338x198|$scene -o $out --frames 0:5:4 --size 1x1
sheet-cells-too-narrow|--size: 90x400 is too small for a sheet of 3 (2 by 2 cells, each at least 160x90): it takes at least 338x198|$scene -o $out --frames 1:5:3 --size 90x400
frame-too-small|--size: 159x90 is too small for a picture: it takes at least 160x90|$scene -o $out --size 159x90
time-not-finite|--time|$scene -o $out --time inf
time-words|--time|$scene -o $out --time soon
time-and-frames|--frames|$scene -o $out --time 1 --frames 0:1:3
no-output|--out|$scene
no-scene|SCENE.json|-o $out
two-scenes|not expected|$scene $scene -o $out
unknown-comp|--comp|$scene -o $out --comp Nowhere
background-two-channels|--background: expected R,G,B|$scene -o $out --background 1,2
background-beyond-255|--background: expected R,G,B|$scene -o $out --background 0,0,256
background-negative|--background: expected R,G,B|$scene -o $out --background -1,0,0
background-a-word|--background: expected R,G,B|$scene -o $out --background grey
background-hex|--background: expected R,G,B|$scene -o $out --background 808080
background-trailing|--background: expected R,G,B|$scene -o $out --background 1,2,3,
EOF_CASES

# An output that cannot be written: status 4, a message naming it, nothing left behind.
expect_unwritable() {  # name, output path
  local name=$1 target=$2 err
  err=$("$tool" preview "$examples/zigzag.json" -o "$target" 2>&1 >/dev/null)
  local status=$?
  [ "$status" -eq 4 ] || fail "$name: exit $status, expected 4 ($err)"
  case "$err" in *"$target"*) ;; *) fail "$name: message '$err' does not name $target" ;; esac
}
mkdir -p "$work/a-folder"
expect_unwritable onto-a-folder "$work/a-folder"
ls -A "$work" | grep -q partial && fail "a failed write left a partial file"

# The help's promise: a missing folder is made for the picture.
"$tool" preview "$examples/zigzag.json" --size 160x90 -o "$work/no/such/folder/out.png" >/dev/null ||
  fail "missing folder: expected a picture"
[ "$(png_size "$work/no/such/folder/out.png")" = 160x90 ] || fail "missing folder: no picture made"

# A scene that is refused leaves an earlier picture as it was.
before=$(cksum < "$work/one-frame.png")
printf '{"project": ' > "$work/broken.json"
"$tool" preview "$work/broken.json" -o "$work/one-frame.png" >/dev/null 2>&1
[ $? -eq 3 ] || fail "broken scene: expected exit 3"
[ "$(cksum < "$work/one-frame.png")" = "$before" ] || fail "broken scene: the old picture changed"

# A time outside the composition is drawn as asked, with a note; the host's range is checked above.
expect_note() {  # name, the note or "" for none, arguments after the output
  local name=$1 want=$2 err
  shift 2
  err=$("$tool" preview "$examples/reveal.json" -o "$work/$name.png" --size 338x198 "$@" 2>&1 >/dev/null)
  local status=$?
  [ "$status" -eq 0 ] || fail "$name: exit $status, expected 0 ($err)"
  if [ -z "$want" ]; then
    [ -z "$err" ] || fail "$name: expected no note, got '$err'"
  else
    case "$err" in *"$want"*) ;; *) fail "$name: '$err' does not say '$want'" ;; esac
  fi
}
expect_note before 'note: --time -5 s lies outside the composition "Main" (0 to 10 s)' --time -5
expect_note after 'note: --time 20 s lies outside the composition "Main" (0 to 10 s)' --time 20
expect_note sheet-after 'note: 2 of the 4 times of --frames lie outside the composition "Main" (0 to 10 s)' --frames 0:18:4
expect_note at-the-end "" --time 10
expect_note at-the-start "" --frames 0:10:2

# What a picture shows. draw NAME STEP TIME: the picture NAME.png, 640x360, at TIME of a 1920x1080
# composition of 10 s at 25 frames a second holding a user's card (a 480x270 solid at 1560, 860)
# above the path null, keyed every STEP seconds at the points of NAME.txt ("x y z" a line); the
# segments in one colour, f238a1. A fourth argument, 3d, makes the path null 3-D.
draw() {
  python3 - "$work/$1.json" "$2" "$work/$1.txt" "${4:-}" <<'PY'
import json, sys
keys = [{"time": i * float(sys.argv[2]), "value": [float(v) for v in line.split()]}
        for i, line in enumerate(open(sys.argv[3]).read().split("\n")) if line.strip()]
card = {"name": "Card", "kind": "solid", "width": 480, "height": 270, "color": [40, 40, 60],
        "position": {"value": [1560, 860]}}
path = {"name": "Path", "kind": "null", "effect": True,
        "position": {"value": [960, 540, 0], "keys": keys}, "layerIs3D": sys.argv[4] == "3d"}
comp = {"name": "Main", "width": 1920, "height": 1080, "duration": 10.0, "frameRate": 25,
        "layers": [card, path]}
json.dump({"project": {"comps": [comp]}, "controls": {"Width": 60, "Color Theme": "Single Color"}},
          open(sys.argv[1], "w"))
PY
  "$tool" preview "$work/$1.json" --time "$3" --size 640x360 -o "$work/$1.png" >/dev/null ||
    fail "$1: no picture"
}
expect_pixels() {  # picture, what, at least, X0 Y0 X1 Y1 RRGGBB TOLERANCE
  local picture=$1 what=$2 least=$3 count
  shift 3
  count=$($probe "$picture" count "$@")
  [ "$count" -ge "$least" ] || fail "$picture: $count pixels of $what, expected $least or more"
}
pink=f238a1 label=ebebeb first=4dd973 outline=59a6f2
printf '300 540 0\n900 300 -200\n1500 600 100\n1700 200 0\n' >"$work/plain.txt"
draw plain 1 5
# A lone picture carries its time in its upper left corner, as each cell of a sheet does.
expect_pixels "$work/plain.png" "the label's text" 20 0 0 120 24 $label 12
# The path's first point (300, 540, 0 in the composition) has a marker of its own.
expect_pixels "$work/plain.png" "the first point's marker" 10 90 170 110 190 $first 40
# The composition's frame is the host's black, or the colour --background asks for, so that dark
# segments show; --no-markers leaves the point layers out, and the segment shows where the first
# point's marker was.
expect_pixels "$work/plain.png" "the composition's black" 1000 600 0 640 40 000000 4
"$tool" preview "$work/plain.json" --time 5 --size 640x360 -o "$work/styled.png" \
  --background 128,64,32 --no-markers >/dev/null || fail "styled: no picture"
expect_pixels "$work/styled.png" "the --background colour" 1000 600 0 640 40 804020 4
unmarked=$($probe "$work/styled.png" count 90 170 110 190 $first 40)
[ "$unmarked" -eq 0 ] || fail "styled: $unmarked pixels of the first point's marker with --no-markers"
unmarked=$($probe "$work/styled.png" count 0 30 640 360 ffffff 40)  # below the label
[ "$unmarked" -eq 0 ] || fail "styled: $unmarked white pixels of markers or numbers with --no-markers"
expect_pixels "$work/styled.png" "the segment where the first marker was" 100 90 170 110 190 $pink 40
# A 3-D path null is no point of the rig: the first point's marker is still the first null's, and
# none is drawn where the path null stands at 5 s, on its last key (1700, 200, 0).
cp "$work/plain.txt" "$work/path-3d.txt"
draw path-3d 1 5 3d
expect_pixels "$work/path-3d.png" "the first point's marker" 10 90 170 110 190 $first 40
[ "$($probe "$work/path-3d.png" count 552 52 582 82 $first 40)" -eq 0 ] ||
  fail "path-3d: the path null is marked as the first point"
# Two rigs in one composition: each path's first point has a marker of its own. The rig Create
# made first (layers 9 to 12) is moved up by 150 pixels, so its first point stands at (200, 230)
# and the second rig's at (200, 380).
"$tool" build "$(dirname "$0")/../../docs/scenes/create-twice.json" -o "$work/twice" --clock 1700000000 \
  >/dev/null || fail "twice: not built"
python3 - "$work/twice/project.json" "$work/twice.json" <<'PY'
import json, sys
project = json.load(open(sys.argv[1]))
main = next(item for item in project["items"] if item["name"] == "Main")
for layer in main["layers"][8:12]:
    layer["streams"]["position"]["value"][1] -= 150
json.dump(project, open(sys.argv[2], "w"))
PY
"$tool" preview "$work/twice.json" --time 3 --size 960x540 -o "$work/twice.png" >/dev/null ||
  fail "twice: no picture"
expect_pixels "$work/twice.png" "the second rig's first point's marker" 10 190 370 210 390 $first 40
expect_pixels "$work/twice.png" "the first rig's first point's marker" 10 190 220 210 240 $first 40
# The user's card is outlined: its left edge runs at x 440, from y 242 to 332.
expect_pixels "$work/plain.png" "the card's outline" 40 436 250 445 325 $outline 40
# A key behind the camera (z -4000, the camera is at -2667) cuts the segments that reach it at the
# near plane: their parts in front are drawn, from the second point (298, 94) up to the right and
# from the last (567, 300) down to the right.
printf '300 540 0\n900 300 -200\n1500 600 -4000\n1700 900 0\n' >"$work/behind.txt"
draw behind 1 5
expect_pixels "$work/behind.png" "segment 2 in front of the camera" 500 400 0 640 90 $pink 40
expect_pixels "$work/behind.png" "segment 3 in front of the camera" 500 580 295 640 335 $pink 40
# A rig of 1,000 segments: its markers are thinned and shrunk so that the ribbon shows.
python3 -c '
import math
for i in range(1001):
    print(100 + 1.72 * i, 540 + 300 * math.sin(i / 1000 * 4 * math.pi), 0)' >"$work/dense.txt"
draw dense 0.01 9
# The ribbon, 60 pixels wide in the composition, 20 on the picture, still shows at least 85 % of its
# area in its own colour.
area=$(python3 -c '
import math, sys
points = [[float(v) for v in line.split()] for line in open(sys.argv[1])]
print(int(sum(math.dist(a, b) for a, b in zip(points, points[1:])) / 3 * 20))' "$work/dense.txt")
ribbon=$($probe "$work/dense.png" count 0 0 640 360 $pink 40)
[ $((ribbon * 100)) -ge $((area * 85)) ] ||
  fail "dense: the markers bury the ribbon: $ribbon of its $area pixels show"
echo "ok"
