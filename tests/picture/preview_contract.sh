#!/usr/bin/env bash
# chainrig preview: writes a PNG of the size asked for (one frame or a contact sheet), refuses bad
# options with status 4 and a message naming the option, and never leaves a half-written file.
set -u
tool=$1 examples=$2 work=$3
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
expect_picture tall 90x400 "$examples/reveal.json" --frames 1:5:3 --size 90x400 --comp Main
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
size-negative|--size|$scene -o $out --size -640x360
frames-two-parts|--frames|$scene -o $out --frames 0:1
frames-backwards|--frames|$scene -o $out --frames 2:1:3
frames-none|--frames|$scene -o $out --frames 0:1:0
frames-too-many|--frames|$scene -o $out --frames 0:1:101
frames-count-words|--frames|$scene -o $out --frames 0:1:x
frames-not-finite|--frames|$scene -o $out --frames nan:1:3
time-not-finite|--time|$scene -o $out --time inf
time-words|--time|$scene -o $out --time soon
time-and-frames|--frames|$scene -o $out --time 1 --frames 0:1:3
no-output|--out|$scene
no-scene|SCENE.json|-o $out
two-scenes|not expected|$scene $scene -o $out
unknown-comp|--comp|$scene -o $out --comp Nowhere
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
"$tool" preview "$examples/zigzag.json" --size 32x18 -o "$work/no/such/folder/out.png" >/dev/null ||
  fail "missing folder: expected a picture"
[ "$(png_size "$work/no/such/folder/out.png")" = 32x18 ] || fail "missing folder: no picture made"

# A scene that is refused leaves an earlier picture as it was.
before=$(cksum < "$work/one-frame.png")
printf '{"project": ' > "$work/broken.json"
"$tool" preview "$work/broken.json" -o "$work/one-frame.png" >/dev/null 2>&1
[ $? -eq 3 ] || fail "broken scene: expected exit 3"
[ "$(cksum < "$work/one-frame.png")" = "$before" ] || fail "broken scene: the old picture changed"
echo "ok"
