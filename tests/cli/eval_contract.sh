#!/usr/bin/env bash
# chainrig eval: the evaluation document as formats.md gives it, the same from a scene and from its
# dump, status 5 with complete output when an expression fails, bad input refused; --frames gives
# what --time gives at each of its times.
set -u
tool=$1 examples=$2 work=$3
rm -rf "$work" && mkdir -p "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }
clock=1700000000

"$tool" build "$examples/reveal.json" -o "$work/reveal" --clock $clock >/dev/null || fail "build"
dump=$work/reveal/project.json
"$tool" eval "$dump" --time 2.25 --json >"$work/from-dump.json" || fail "eval of a dump: exit $?"
"$tool" eval "$examples/reveal.json" --clock $clock --time 2.25 --json >"$work/from-scene.json" ||
  fail "eval of a scene: exit $?"
cmp -s "$work/from-dump.json" "$work/from-scene.json" || fail "a scene and its dump evaluate apart"

python3 - "$dump" "$work/from-dump.json" <<'PY' || fail "the evaluation document"
import json, sys
dump = json.load(open(sys.argv[1]))
ev = json.load(open(sys.argv[2]))
assert list(ev) == ["format", "version", "comp", "compId", "time", "streams", "segments"], list(ev)
assert (ev["format"], ev["version"], ev["comp"], ev["time"]) == ("chainrig-eval", 1, "Main", 2.25)
comps = {i["id"]: i for i in dump["items"] if i["type"] == "comp"}
assert comps[ev["compId"]]["name"] == "Main"
# Every stream that carries an expression, in the dump's order.
expected = []
for item in dump["items"]:
    if item["type"] != "comp":
        continue
    for index, layer in enumerate(item["layers"], 1):
        for key, stream in layer["streams"].items():
            if "expression" in stream:
                expected.append((item["id"], index, key))
        for k, effect in enumerate(layer["effects"], 1):
            for p in effect["params"]:
                if "expression" in p:
                    expected.append((item["id"], index, "effect:%d:%d" % (k, p["index"])))
        for k, mask in enumerate(layer["masks"], 1):
            if "expression" in mask["path"]:
                expected.append((item["id"], index, "mask:%d" % k))
got = [(s["compId"], s["layer"], s["stream"]) for s in ev["streams"]]
assert got == expected, (len(got), len(expected))
for s in ev["streams"]:
    assert list(s) == ["comp", "compId", "layer", "name", "stream", "time", "value", "error"], s
    assert s["error"] is None, s
    assert s["comp"] == comps[s["compId"]]["name"]
    assert s["name"] == comps[s["compId"]]["layers"][s["layer"] - 1]["name"]
masks = [s for s in ev["streams"] if s["stream"] == "mask:1"]
assert masks and all(set(m["value"]) == {"closed", "vertices"} for m in masks), masks
segments = ev["segments"]
assert [s["name"] for s in segments] == ["Segment 1", "Segment 2", "Segment 3"], segments
for s in segments:
    assert list(s) == ["comp", "compId", "layer", "name", "corners", "shown"], s
    assert len(s["corners"]) == 4 and all(len(c) == 3 for c in s["corners"])
    assert 0 <= s["shown"] <= 1
PY

# --frames: a document a line, each the one --time gives at its time, and the tables one after
# the other, each the one --time prints.
"$tool" eval "$dump" --frames 0:2.25:4 --json >"$work/frames.jsonl" || fail "--frames --json: exit $?"
"$tool" eval "$dump" --frames 0:2.25:4 >"$work/frames.txt" || fail "--frames: exit $?"
: >"$work/singles.txt"
for time in 0 0.75 1.5 2.25; do
  "$tool" eval "$dump" --time $time --json >"$work/at-$time.json" || fail "--time $time --json"
  "$tool" eval "$dump" --time $time >>"$work/singles.txt" || fail "--time $time"
done
cmp -s "$work/frames.txt" "$work/singles.txt" || fail "--frames: the tables differ from --time's"
python3 - "$work/frames.jsonl" "$work"/at-{0,0.75,1.5,2.25}.json <<'PY' || fail "--frames --json"
import json, sys
lines = open(sys.argv[1]).read().split("\n")
assert len(lines) == 5 and lines[-1] == "", len(lines)
for line, single in zip(lines, sys.argv[2:]):
    assert json.loads(line) == json.load(open(single)), single
PY
# The times: the first and the last exactly as asked, also where stepping would round the last
# (0.2 + 0.7 is not 0.9) and at the ends of the host's times; a span of one time is that time.
for span in "0.2:0.9:3 0.2 0.55 0.9" "5:5:2 5 5" "2:2:1 2" \
  "-2147483647:2147483647:3 -2147483647 0 2147483647"; do
  read -r frames want <<<"$span"
  got=$("$tool" eval "$dump" --frames "$frames" --json 2>/dev/null |
    python3 -c 'import json, sys; print(*[repr(json.loads(l)["time"]) for l in sys.stdin])')
  [ "$(python3 -c "print(*[repr(float(t)) for t in '$want'.split()])")" = "$got" ] ||
    fail "--frames $frames: times $got, expected $want"
done

# with_orientation OUT TEXT: the dump with Segment 2's orientation expression made TEXT.
with_orientation() {
  python3 - "$dump" "$1" "$2" <<'PY'
import json, sys
dump = json.load(open(sys.argv[1]))
for item in dump["items"]:
    for layer in item.get("layers", []):
        if layer["name"] == "Segment 2" and "orientation" in layer["streams"] and \
           "expression" in layer["streams"]["orientation"]:
            layer["streams"]["orientation"]["expression"] = sys.argv[3]
json.dump(dump, open(sys.argv[2], "w"))
PY
}

# A text that does not parse: status 5, the document still complete, the stream keeps its value.
with_orientation "$work/broken.json" "[0, 1 +"
"$tool" eval "$work/broken.json" --time 2.25 --json >"$work/broken-eval.json"
[ $? -eq 5 ] || fail "a failing expression: expected exit 5"
python3 - "$work/broken-eval.json" <<'PY' || fail "the failing expression's entry"
import json, sys
ev = json.load(open(sys.argv[1]))
bad = [s for s in ev["streams"] if s["error"]]
assert len(bad) == 1 and bad[0]["name"] == "Segment 2" and bad[0]["stream"] == "orientation", bad
assert "SyntaxError" in bad[0]["error"] and bad[0]["value"] == [0, 0, 0], bad
assert len(ev["segments"]) == 3
PY
table=$("$tool" eval "$work/broken.json" --time 2.25)
[ $? -eq 5 ] || fail "the table: expected exit 5"
case "$table" in *"Segment 2"*"orientation"*"SyntaxError"*) ;; *) fail "the table names no failing stream" ;; esac
"$tool" eval "$work/broken.json" --frames 0:2.25:3 --json >"$work/broken-frames.jsonl"
[ $? -eq 5 ] || fail "--frames with a failing expression: expected exit 5"
python3 - "$work/broken-frames.jsonl" <<'PY' || fail "--frames with a failing expression"
import json, sys
docs = [json.loads(line) for line in open(sys.argv[1])]
assert [d["time"] for d in docs] == [0, 1.125, 2.25], docs
assert all(len([s for s in d["streams"] if s["error"]]) == 1 for d in docs)
PY

# An error text is the expression's own: in the table it cannot recolour the terminal or start a
# line of its own that passes for the tool's.
with_orientation "$work/forged.json" 'throw "\u001b[31mred\nforged line"'
table=$("$tool" eval "$work/forged.json" --time 2.25)
[ $? -eq 5 ] || fail "a thrown text: expected exit 5"
case "$table" in *$'\e'*) fail "the table printed an escape character raw" ;; esac
grep -q '^forged line' <<<"$table" && fail "the table printed the error's line break raw"
case "$table" in
  *'"Segment 2" orientation at 2.25 s: \x1b[31mred\nforged line'*) ;;
  *) fail "the table does not show the thrown text escaped: $table" ;;
esac

# A name or a text that an engine message quotes is kept whole, its control characters escaped as
# the table escapes them: a NUL no longer cuts the message, in the document or the table. A text's
# own thrown message is its own, whole in the document and escaped in the table.
# DOCUMENT, where given, is the document's error as a Python literal; else it is the table's.
while IFS='|' read -r name text told document; do
  # Main's Segment 2 opacity evaluates the text; Main's first layer has an odd name.
  python3 - "$dump" "$work/whole-names.json" "$text" <<'PY'
import json, sys
dump = json.load(open(sys.argv[1]))
main = next(item for item in dump["items"] if item["name"] == "Main")
main["layers"][0]["name"] = "Back\u0085drop\u0000"
segment = next(layer for layer in main["layers"] if layer["name"] == "Segment 2")
segment["streams"]["opacity"]["expression"] = sys.argv[3]
json.dump(dump, open(sys.argv[2], "w"))
PY
  table=$("$tool" eval "$work/whole-names.json" --time 1 | sed -n 's/.*"Segment 2" opacity at 1 s: //p')
  [ "$table" = "$told" ] || fail "whole names $name: the table says '$table', expected '$told'"
  "$tool" eval "$work/whole-names.json" --time 1 --json | python3 -c '
import ast, json, sys
errors = [s["error"] for s in json.load(sys.stdin)["streams"] if s["error"]]
want = ast.literal_eval(sys.argv[2]) if sys.argv[2] else sys.argv[1]
assert errors == [want], (errors, want)' "$told" "$document" || fail "whole names $name: the document"
done <<'EOF_CASES'
layer|thisComp.layer("Segment 2\0junk").index|Error: no layer named "Segment 2\x00junk" in composition "Main" (line 1)|
comp|comp("M\u001b[2Jx")|Error: no composition named "M\x1b[2Jx" (line 1)|
delete|comp("M\u007fx")|Error: no composition named "M\x7fx" (line 1)|
effect|thisLayer.effect("x\ny")|Error: layer "Segment 2" has no effect "x\ny" (line 1)|
parent|thisComp.layer(1).parent|Error: layer "Back\u0085drop\x00" has no parent (line 1)|
thrown|throw new Error("x\0y")|Error: x\x00y (line 1)|'Error: x\x00y (line 1)'
EOF_CASES

# Whether a text compiles is decided by its size, which no machine's load changes: the same text
# at the bound compiles and one byte over it is refused, naming the bound, on every one of several
# runs at once, in eval and in preview alike.
python3 - "$dump" "$work/size" <<'PY'
import json, sys
dump = json.load(open(sys.argv[1]))
segment = next(layer for item in dump["items"] if item["name"] == "Main"
               for layer in item["layers"] if layer["name"] == "Segment 2")
body = "var s=0;" + "s+=1;" * 13105
for name, size in (("at", 65536), ("over", 65537)):
    text = body + " " * (size - len(body) - 1) + "s"
    assert len(text.encode()) == size
    segment["streams"]["opacity"]["expression"] = text
    json.dump(dump, open(sys.argv[2] + "-" + name + ".json", "w"))
PY
pids=()
for name in at over; do
  for run in 1 2 3 4; do
    "$tool" eval "$work/size-$name.json" --time 1 --json >"$work/size-$name-$run.json" 2>/dev/null &
  done
  for run in 1 2; do
    "$tool" preview "$work/size-$name.json" --time 1 -o "$work/size-$name-$run.png" \
      >/dev/null 2>&1 &
    pids+=("$name-$run:$!")
  done
done
for pid in "${pids[@]}"; do
  wait "${pid#*:}"
  echo $? >"$work/size-${pid%:*}.status"
done
wait
python3 - "$work" <<'PY' || fail "the size bound decides what compiles"
import json, sys
work = sys.argv[1]
refused = "the text is 65537 bytes long; the engine compiles texts of up to 65536 bytes"
# Where a text fails, the stream keeps its own value, 100.
for name, value, error, status in (("at", 13105, None, 0), ("over", 100, refused, 5)):
    for run in (1, 2, 3, 4):
        doc = json.load(open("%s/size-%s-%d.json" % (work, name, run)))
        got = [(s["value"], s["error"]) for s in doc["streams"]
               if s["name"] == "Segment 2" and s["stream"] == "opacity"]
        assert got == [(value, error)], (name, run, got[0][0], (got[0][1] or "")[:200])
    for run in (1, 2):
        got = int(open("%s/size-%s-%d.status" % (work, name, run)).read())
        assert got == status, ("preview", name, run, got)
PY

expect_status() {  # status, text the message must contain, arguments...
  local want=$1 text=$2 err status
  shift 2
  err=$("$tool" "$@" 2>&1 >/dev/null)
  status=$?
  [ "$status" -eq "$want" ] || fail "$*: exit $status, expected $want ($err)"
  case "$err" in *"$text"*) ;; *) fail "$*: message '$err' does not name '$text'" ;; esac
}
for time in nan inf -inf abc 1e400 ""; do
  expect_status 4 "--time" eval "$dump" --time "$time"
done
while IFS='|' read -r text args; do
  # shellcheck disable=SC2086 # the table's arguments are split on purpose
  expect_status 4 "$text" eval "$dump" $args
done <<EOF_CASES
--frames: expected FROM:TO:COUNT|--frames 0:1
--frames: the first time 2 is after the last|--frames 2:1:3
--frames: eval takes 1 to 3600 times, not 0|--frames 0:1:0
--frames: eval takes 1 to 3600 times, not 3601|--frames 0:1:3601
--frames: 'x' is not a whole number|--frames 0:1:x
--frames: 'nan' is not a finite|--frames nan:1:3
--frames: 'inf' is not a finite|--frames 0:inf:3
--frames: one time is A:A:1 (here 1:1:1); for times from 1 to 2, N is 2 or more|--frames 1:2:1
--frames: 1e12 s is outside the host's times, -2147483647 to 2147483647 s|--frames 0:1e12:3
--frames: -1e308 s is outside the host's times, -2147483647 to 2147483647 s|--frames -1e308:1e308:3
--time: 2147483648 s is outside the host's times, -2147483647 to 2147483647 s|--time 2147483648
--time: -2147483647.5 s is outside the host's times|--time -2147483647.5
--time excludes --frames|--time 1 --frames 0:1:3
--time excludes --frames|--frames 0:1:3 --time 1
EOF_CASES
expect_status 4 "Nowhere" eval "$dump" --comp Nowhere
# A time outside the composition is evaluated as asked, with a note on standard error.
while IFS='|' read -r note args; do
  # shellcheck disable=SC2086 # the table's arguments are split on purpose
  err=$("$tool" eval "$dump" $args 2>&1 >/dev/null) || fail "eval $args: exit $?"
  [ "$err" = "$note" ] || fail "eval $args: said '$err', expected '$note'"
done <<EOF_CASES
chainrig: note: --time -5 s lies outside the composition "Main" (0 to 10 s)|--time -5
chainrig: note: --time 20 s lies outside the composition "Main" (0 to 10 s)|--time 20
chainrig: note: 1 of the 3 times of --frames lies outside the composition "Main" (0 to 10 s)|--frames 5:15:3
|--time 10
|--frames 0:10:11
EOF_CASES
# A composition with no rig is looked at as asked, with a note that names the one holding a rig,
# or says that none does.
python3 - "$dump" "$work/no-segments.json" <<'PY'
import json, sys
dump = json.load(open(sys.argv[1]))
main = next(item for item in dump["items"] if item["name"] == "Main")
main["layers"] = [layer for layer in main["layers"] if not layer["name"].startswith("Segment")]
json.dump(dump, open(sys.argv[2], "w"))
PY
for command in eval preview view; do
  where=()
  [ "$command" = preview ] && where=(-o "$work/no-rig.png")
  [ "$command" = view ] && where=(-o "$work/no-rig.html")
  while IFS='|' read -r input note args; do
    IFS=';' read -ra extra <<<"$args"
    err=$("$tool" "$command" "$input" "${where[@]}" "${extra[@]}" 2>&1 >/dev/null)
    [ "$(head -n 1 <<<"$err")" = "chainrig: note: $note" ] || fail "$command $input $args: said '$err'"
  done <<EOF_CASES
$dump|the composition "Path Precomp" holds no rig; "Main" holds one (--comp "Main")|--comp;Path Precomp
$work/no-segments.json|the composition "Main" holds no rig, nor does any other of the project|--time;1
EOF_CASES
done
# A dump is read back, not run: the options that shape a session are refused rather than ignored.
for command in eval preview; do
  where=()
  [ "$command" = preview ] && where=(-o "$work/from-dump.png")
  while IFS='|' read -r option args; do
    IFS=';' read -ra extra <<<"$args"
    expect_status 4 "$option applies to a scene's session; $dump is a project dump" \
      "$command" "$dump" "${where[@]}" "${extra[@]}"
    [ ! -e "$work/from-dump.png" ] || fail "$command $args: a picture was drawn"
  done <<EOF_CASES
--clock|--clock;$clock
--fail-at|--fail-at;500
--fail-call|--fail-call;AEGP_CreateComp
--fail-code|--fail-call;AEGP_CreateComp;--fail-code;7
--withhold-suite|--withhold-suite;AEGP Comp Suite:15
--effect|--effect;$work/no-effect.so
EOF_CASES
done
# A file that says what it is is refused in those words, by every command that reads one.
head -c 3000 "$dump" >"$work/cut-dump.json"
sed 's/"version": 1,/"version": 2,/' "$dump" >"$work/dump-v2.json"
sed 's/"chainrig-project"/"chainrig-projekt"/' "$dump" >"$work/other-format.json"
"$tool" view "$dump" -o "$work/page.html" --time 0 >/dev/null || fail "view: exit $?"
evals="eval, preview and view take a project dump or a scene"
builds="build takes a scene (eval, preview and view read dumps)"
while IFS='|' read -r command file text; do
  where=()
  [ "$command" = build ] && where=(-o "$work/refused-out")
  [ "$command" = preview ] && where=(-o "$work/refused.png")
  [ "$command" = view ] && where=(-o "$work/refused.html")
  expect_status 3 "$work/$file: $text" "$command" "$work/$file" "${where[@]}"
  [ ! -e "$work/refused-out" ] && [ ! -e "$work/refused.png" ] && [ ! -e "$work/refused.html" ] ||
    fail "$command $file: wrote"
done <<EOF_CASES
build|from-dump.json|this is an eval document (what \`eval --json\` writes); $builds
build|page.html|this is a page chainrig view wrote; $builds
eval|page.html|this is a page chainrig view wrote; $evals
preview|page.html|this is a page chainrig view wrote; $evals
view|page.html|this is a page chainrig view wrote; $evals
view|from-dump.json|this is an eval document (what \`eval --json\` writes); $evals
eval|from-dump.json|this is an eval document (what \`eval --json\` writes); $evals
preview|from-dump.json|this is an eval document (what \`eval --json\` writes); $evals
build|other-format.json|this is a "chainrig-projekt" document; build takes a scene
eval|other-format.json|this is a "chainrig-projekt" document; $evals
build|reveal/project.json|this is a project dump; $builds
build|cut-dump.json|this is a project dump; $builds
eval|cut-dump.json|this is a project dump, cut short or damaged: not valid JSON at line 136, column 16: the text ends early
preview|cut-dump.json|this is a project dump, cut short or damaged: not valid JSON at line 136, column 16: the text ends early
eval|dump-v2.json|this is a project dump of another version: version 2 cannot be read; this build reads 1
EOF_CASES
printf '{"format": "chainrig-project", "version": 1}' >"$work/bad-dump.json"
expect_status 3 "bad-dump.json" eval "$work/bad-dump.json"
expect_status 4 "cannot read" eval "$work/missing.json"
echo "ok"
