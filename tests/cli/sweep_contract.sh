#!/usr/bin/env bash
# A sweep of times keeps from one time to the next what cannot change; --every-frame evaluates
# every time from nothing. Both must give the same output, byte for byte: for eval --frames on
# every example and every scene of the guide, on a rig of 1,000 segments with a reveal, and for
# a preview sheet and a page.
set -u
tool=$1 examples=$2 scenes=$3 bench_scene=$4 work=$5
rm -rf "$work" && mkdir -p "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }
clock=1700000000

# Both ways, with the status each gave; the outputs and the statuses must agree.
same() {
  local name=$1
  shift
  "$tool" "$@" >"$work/$name.sweep" 2>"$work/$name.sweep.err"
  local a=$?
  "$tool" "$@" --every-frame >"$work/$name.every" 2>"$work/$name.every.err"
  local b=$?
  [ "$a" = "$b" ] || fail "$name: exit $a as a sweep, $b with --every-frame"
  cmp -s "$work/$name.sweep" "$work/$name.every" || fail "$name: a sweep differs from every frame"
  cmp -s "$work/$name.sweep.err" "$work/$name.every.err" ||
    fail "$name: a sweep says other things than every frame"
}

# Over the whole composition and a little beyond, at a time between frames too.
for scene in "$examples"/*.json "$scenes"/*.json; do
  name=$(basename "$scene" .json)
  same "eval-$name" eval "$scene" --clock $clock --frames -0.5:12.25:50 --json
done

"$bench_scene" rig 1000 >"$work/rig1000.json" || fail "the 1,000-segment scene"
"$tool" build "$work/rig1000.json" -o "$work/rig1000" --clock $clock -q >/dev/null ||
  fail "build of the 1,000-segment rig"
same eval-1000 eval "$work/rig1000/project.json" --frames 0:3.3:12 --json

"$tool" preview "$examples/helix_reveal.json" --clock $clock -o "$work/sheet-sweep.png" \
  --frames 0:8:6 --size 960x540 >/dev/null || fail "preview sheet"
"$tool" preview "$examples/helix_reveal.json" --clock $clock -o "$work/sheet-every.png" \
  --frames 0:8:6 --size 960x540 --every-frame >/dev/null || fail "preview sheet, every frame"
cmp -s "$work/sheet-sweep.png" "$work/sheet-every.png" || fail "a sheet differs from every frame"

"$tool" view "$examples/helix_reveal.json" --clock $clock -o "$work/page-sweep.html" >/dev/null ||
  fail "view"
"$tool" view "$examples/helix_reveal.json" --clock $clock -o "$work/page-every.html" \
  --every-frame >/dev/null || fail "view, every frame"
cmp -s "$work/page-sweep.html" "$work/page-every.html" || fail "a page differs from every frame"
echo "sweep contract: ok"
