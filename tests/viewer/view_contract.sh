#!/usr/bin/env bash
# chainrig view without a browser: a page for every example that builds a rig, every frame by
# default and at most 600 times (said so), bad input refused as eval refuses it and before any
# work, an output that cannot be written refused before the scene is read, a failing expression
# listed in the page with exit 5, what stands still held once, and the rig's names kept from ending
# the page's scripts.
set -u
tool=$1 examples=$2 work=$3
rm -rf "$work" && mkdir -p "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }
clock=(--clock 1700000000)

# Every example: a page where build builds a rig, the status build gives otherwise and no page.
for scene in "$examples"/*.json; do
  name=$(basename "$scene" .json)
  "$tool" build "$scene" -o "$work/dump-$name" "${clock[@]}" >/dev/null 2>&1
  want=$?
  out=$("$tool" view "$scene" -o "$work/$name.html" "${clock[@]}" 2>"$work/err")
  status=$?
  [ "$status" -eq "$want" ] || fail "$name: exit $status, build gives $want ($(cat "$work/err"))"
  if [ "$want" -eq 0 ]; then
    # Ten seconds at 29.97 frames a second: 300 frames, 0 to 9.977 s.
    case "$out" in *", 300 times)"*) ;; *) fail "$name: '$out' is not every frame" ;; esac
    grep -q '<script type="application/json" id="chainrig-rig">{"format":"chainrig-view"' \
      "$work/$name.html" || fail "$name: the page holds no rig"
  else
    [ ! -e "$work/$name.html" ] || fail "$name: a page was written for a session that built no rig"
  fi
done
ls -A "$work" | grep -q partial && fail "a partial file was left beside the pages"

# A composition of more frames than a page holds: every k-th frame over its whole length, said so,
# its frames counted whole up to the longest composition at the highest frame rate.
while IFS='|' read -r duration rate times note; do
  python3 - "$examples/zigzag.json" "$work/long.json" "$duration" "$rate" <<'PY'
import json, sys
scene = json.load(open(sys.argv[1]))
scene["project"]["comps"][0].update(duration=float(sys.argv[3]), frameRate=float(sys.argv[4]))
json.dump(scene, open(sys.argv[2], "w"))
PY
  out=$("$tool" view "$work/long.json" -o "$work/long.html" 2>"$work/err") ||
    fail "$duration s at $rate: exit $?"
  case "$out" in *", $times times)"*) ;; *) fail "$duration s at $rate: '$out'" ;; esac
  if [ -n "$note" ]; then
    grep -qF "chainrig: \"Main\" has $note" "$work/err" ||
      fail "$duration s at $rate: the cap is not said: $(cat "$work/err")"
  else
    [ ! -s "$work/err" ] || fail "$duration s at $rate: a note: $(cat "$work/err")"
  fi
  # The times are the frames' own: every 2nd frame of 40 s at 30.
  if [ "$duration" = 40 ]; then
    grep -q '"times":\[0.0,0.06666666666666667,0.13333333333333333,0.2,' "$work/long.html" ||
      fail "40 s at 30: the times are not every 2nd frame"
  fi
done <<'EOF_CASES'
20|30|600|
20.01|30|301|601 frames; the page holds 301 times, every 2nd frame from frame 0 to 600 (0 to 20 s; --frames picks others)
40|30|600|1200 frames; the page holds 600 times, every 2nd frame from frame 0 to 1198 (0 to 39.93333333333333 s; --frames picks others)
17383402.6|30|600|521502078 frames; the page holds 600 times, every 869171st frame from frame 0 to 520633429 (0 to 17354447.633333333 s; --frames picks others)
40000000|30|600|1200000000 frames; the page holds 600 times, every 2000000th frame from frame 0 to 1198000000 (0 to 39933333.333333336 s; --frames picks others)
2147483647|999|600|2145336163353 frames; the page holds 600 times, every 3575560273rd frame from frame 0 to 2141760603527 (0 to 2143904508.0350351 s; --frames picks others)
EOF_CASES

# The Color Theme by its item's text where a scene's session registered the controls; a dump holds
# only the item's number.
grep -q '"theme":"Vitamin C"' "$work/helix.html" || fail "helix: the theme is not named"
"$tool" view "$work/dump-helix/project.json" -o "$work/helix-dump.html" --time 0 >/dev/null ||
  fail "helix dump: exit $?"
grep -q '"theme":"item 33"' "$work/helix-dump.html" || fail "helix dump: the theme's item is not given"

# --time alone is one time; --frames the times asked for.
out=$("$tool" view "$work/dump-zigzag/project.json" -o "$work/one.html" --time 1.5) ||
  fail "one time: exit $?"
case "$out" in *", 1 time)"*) ;; *) fail "one time: '$out'" ;; esac
grep -q '"times":\[1.5\]' "$work/one.html" || fail "one time: not at 1.5 s"

# What stands still is held once: the helix's corners, shown fractions and points, and the
# revealed helix's corners and points; its shown fractions only from the last time before they
# change to the time they last change, as eval's figures rounded to single precision say. The
# frames element holds just the numbers the tracks list.
"$tool" view "$work/dump-helix_reveal/project.json" -o "$work/held.html" --frames 0:8:33 >/dev/null ||
  fail "held: exit $?"
"$tool" eval "$work/dump-helix_reveal/project.json" --frames 0:8:33 --json >"$work/held.jsonl" ||
  fail "held: eval exit $?"
python3 - "$work" <<'PY' || fail "held: the page holds more or other than what changes"
import base64, json, re, struct, sys
work = sys.argv[1]
def page(name):
    html = open(f"{work}/{name}.html").read()
    rig = json.loads(re.search(r'id="chainrig-rig">(.*?)</script>', html, re.S).group(1))
    frames = base64.b64decode(re.search(r'id="chainrig-frames">(.*?)</script>', html, re.S).group(1))
    return rig, len(frames) // 4
def held(values):
    """[from, count] of a track whose numbers at each time are `values`."""
    first = 0
    while first + 1 < len(values) and values[first + 1] == values[0]:
        first += 1
    last = len(values) - 1
    while last > 0 and values[last - 1] == values[-1]:
        last -= 1
    return [0, 1] if first >= last else [first, last - first + 1]
single = lambda v: struct.pack("<f", v)
times = [json.loads(line) for line in open(f"{work}/held.jsonl")]
shown = [held([single(t["segments"][s]["shown"]) for t in times]) for s in range(len(times[0]["segments"]))]
for name, still, want_shown in [("helix", ("corners", "shown", "points"), None),
                                ("held", ("corners", "points"), shown)]:
    rig, numbers = page(name)
    tracks = rig["frames"]
    for kind in still:
        moving = [t for t in tracks[kind] if t != [0, 1]]
        if moving:
            sys.exit(f"{name}: {kind} held over {moving[:3]}")
    if want_shown is not None and tracks["shown"] != want_shown:
        sys.exit(f"{name}: shown held over {tracks['shown'][:5]}, not {want_shown[:5]}")
    if want_shown is not None and all(t == [0, 1] for t in want_shown):
        sys.exit(f"{name}: no reveal moves")
    listed = sum(count * width for kind, width in (("corners", 12), ("shown", 1), ("points", 3))
                 for _, count in tracks[kind])
    if listed != numbers:
        sys.exit(f"{name}: the frames hold {numbers} numbers, the tracks list {listed}")
PY

expect_refused() {  # name, status, text the message must contain, arguments
  local name=$1 want=$2 text=$3
  shift 3
  local err status
  err=$("$tool" view "$@" 2>&1 >/dev/null)
  status=$?
  [ "$status" -eq "$want" ] || fail "$name: exit $status, expected $want ($err)"
  case "$err" in *"$text"*) ;; *) fail "$name: message '$err' does not name '$text'" ;; esac
  [ ! -e "$work/refused.html" ] || fail "$name: a page was written"
}
scene=$examples/zigzag.json
dump=$work/dump-zigzag/project.json
out=$work/refused.html
while IFS='|' read -r name status text args; do
  # shellcheck disable=SC2086 # the table's arguments are split on purpose
  expect_refused "$name" "$status" "$text" $args
done <<EOF_CASES
frames-too-many|4|--frames: a page holds 1 to 600 times, not 601|$scene -o $out --frames 0:1:601
frames-backwards|4|--frames|$scene -o $out --frames 2:1:3
time-and-frames|4|--frames|$scene -o $out --time 1 --frames 0:1:3
time-words|4|--time|$scene -o $out --time soon
no-output|4|--out|$scene
empty-output|4|--out|$scene -o
no-input|4|SCENE.json|-o $out
unknown-comp|4|--comp|$scene -o $out --comp Nowhere
clock-with-a-dump|4|--clock applies to a scene's session|$dump -o $out --clock 5
fault-with-a-dump|4|--fail-at applies to a scene's session|$dump -o $out --fail-at 3
missing-input|4|no-such.json|$work/no-such.json -o $out
EOF_CASES

# Bad scenes and dumps, as eval says them.
printf '{"project": ' >"$work/broken-scene.json"
expect_refused broken-scene 3 "not valid JSON" "$work/broken-scene.json" -o "$out"
"$tool" eval "$dump" --time 1 --json >"$work/eval.json"
expect_refused eval-document 3 'this is an eval document (what `eval --json` writes); eval, preview and view take' "$work/eval.json" -o "$out"
head -c 300 "$dump" >"$work/cut.json"
expect_refused cut-dump 3 "this is a project dump, cut short or damaged" "$work/cut.json" -o "$out"

# The output is claimed first: one that cannot be written is told before the scene is even read.
mkdir -p "$work/a-folder"
expect_refused onto-a-folder 4 "$work/a-folder" "$work/broken-scene.json" -o "$work/a-folder"
ls -A "$work" | grep -q partial && fail "a refused page left a partial file"

# A refused scene leaves an earlier page as it was; a missing folder is made.
before=$(cksum <"$work/zigzag.html")
"$tool" view "$work/broken-scene.json" -o "$work/zigzag.html" >/dev/null 2>&1
[ "$(cksum <"$work/zigzag.html")" = "$before" ] || fail "broken scene: the old page changed"
"$tool" view "$dump" -o "$work/no/such/folder/page.html" --time 0 >/dev/null ||
  fail "missing folder: exit $?"
[ -s "$work/no/such/folder/page.html" ] || fail "missing folder: no page made"

# A failing expression: the page is written and lists it, exit 5.
python3 - "$dump" "$work/failing.json" <<'PY'
import json, sys
project = json.load(open(sys.argv[1]))
main = next(item for item in project["items"] if item["name"] == "Main")
segment = next(layer for layer in main["layers"] if layer["name"] == "Segment 2")
segment["streams"]["opacity"]["expression"] = "noSuchThing"
json.dump(project, open(sys.argv[2], "w"))
PY
"$tool" view "$work/failing.json" -o "$work/failing.html" --frames 0:1:3 >/dev/null 2>"$work/err"
status=$?
[ "$status" -eq 5 ] || fail "failing: exit $status, expected 5"
grep -q "3 expression evaluations failed; the page lists them" "$work/err" || fail "failing: $(cat "$work/err")"
grep -q '"stream":"opacity","segment":1}\],"messages":\["ReferenceError: noSuchThing is not defined' \
  "$work/failing.html" || fail "failing: the page does not list the expression"
# One failing evaluation is as much a failure as three.
"$tool" view "$work/failing.json" -o "$work/failing-once.html" --time 0 >/dev/null 2>"$work/err"
status=$?
[ "$status" -eq 5 ] || fail "failing once: exit $status, expected 5"
grep -q "^chainrig: 1 expression evaluation failed; the page lists them" "$work/err" ||
  fail "failing once: $(cat "$work/err")"

# The path's keys are marked in composition time, also where the motion path layer starts late:
# a dump holds its keys in composition time, whatever the layer's start.
python3 - "$dump" "$work/late.json" <<'PY'
import json, sys
project = json.load(open(sys.argv[1]))
main = next(item for item in project["items"] if item["name"] == "Main")
path = next(layer for layer in main["layers"]
            if any(e["matchName"] == "KF Chainrig" for e in layer["effects"]))
path["offset"] = 1.5
json.dump(project, open(sys.argv[2], "w"))
PY
"$tool" view "$work/late.json" -o "$work/late.html" --time 2 >/dev/null || fail "late: exit $?"
python3 - "$work/late.json" "$work/late.html" <<'PY' || fail "late: the page's keys are not the dump's"
import json, re, sys
project = json.load(open(sys.argv[1]))
main = next(item for item in project["items"] if item["name"] == "Main")
path = next(layer for layer in main["layers"]
            if any(e["matchName"] == "KF Chainrig" for e in layer["effects"]))
written = [key["time"] for key in path["streams"]["position"]["keys"]]
html = open(sys.argv[2]).read()
rig = json.loads(re.search(r'id="chainrig-rig">(.*?)</script>', html, re.S).group(1))
if rig["path"]["keys"] != written:
    sys.exit(f"keys {rig['path']['keys']}, the dump's {written}")
PY

# The page's points are the rig's: not the motion path layer made 3-D for depth, nor a 3-D null
# of the user's; the same nulls whichever way Create's rig is read.
python3 - "$scene" "$work/nulls.json" <<'PY'
import json, sys
scene = json.load(open(sys.argv[1]))
layers = scene["project"]["comps"][0]["layers"]
layers[0]["layerIs3D"] = True
layers.append({"name": "Target", "kind": "null", "layerIs3D": True})
json.dump(scene, open(sys.argv[2], "w"))
PY
"$tool" view "$work/nulls.json" -o "$work/nulls.html" --time 1 >/dev/null || fail "nulls: exit $?"
points=$(python3 -c '
import json, re, sys
rig = json.loads(re.search(r"id=\"chainrig-rig\">(.*?)</script>", open(sys.argv[1]).read(), re.S).group(1))
print(" ".join("%s:%d" % (p["name"], p["layer"]) for p in rig["points"]))' "$work/nulls.html")
[ "$points" = "0:2 1:3 2:4 3:5 4:6 5:7" ] || fail "nulls: the page's points are '$points'"
grep -q '"pathStarts"' "$work/nulls.html" && fail "nulls: one rig's page lists later paths"
# Two rigs: the second rig's path begins at its own first point.
"$tool" view "$examples/../docs/scenes/create-twice.json" -o "$work/twice.html" --time 1 "${clock[@]}" \
  >/dev/null || fail "twice: exit $?"
grep -q '"pathStarts":\[4\]' "$work/twice.html" || fail "twice: the second rig's path is not told"

# Names are the user's: one that reads as markup ends no script of the page and starts none.
python3 - "$scene" "$work/hostile.json" <<'PY'
import json, sys
scene = json.load(open(sys.argv[1]))
scene["project"]["comps"][0]["name"] = "</script><script>alert(1)</script><!--"
json.dump(scene, open(sys.argv[2], "w"))
PY
"$tool" view "$work/hostile.json" -o "$work/hostile.html" --time 0 >/dev/null || fail "hostile: exit $?"
[ "$(grep -o '</script' "$work/hostile.html" | wc -l)" -eq 3 ] ||
  fail "hostile: a name closes a script element of the page"
grep -q '<title>&lt;/script&gt;&lt;script&gt;alert(1)&lt;/script&gt;&lt;!-- · chainrig view</title>' \
  "$work/hostile.html" || fail "hostile: the title is not the name as text"
# A name that holds what reads as an entity keeps it as text.
python3 - "$scene" "$work/entity.json" <<'PY'
import json, sys
scene = json.load(open(sys.argv[1]))
scene["project"]["comps"][0]["name"] = "A &lt; B"
json.dump(scene, open(sys.argv[2], "w"))
PY
"$tool" view "$work/entity.json" -o "$work/entity.html" --time 0 >/dev/null || fail "entity: exit $?"
grep -q '<title>A &amp;lt; B · chainrig view</title>' "$work/entity.html" ||
  fail "entity: the title is not the name as text"
echo "ok"
