#!/usr/bin/env bash
# The tool's contract, one row per case: a bad scene gets a message naming the field and writes
# nothing; a host failure, also in global or parameter setup, names the failing command and host
# call and still writes the dump; a bad command line, file or output directory exits 4 and writes
# nothing; every command has its help.
set -u
tool=$1 examples=$2 work=$3
rm -rf "$work" && mkdir -p "$work"
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# scene NAME BASE PYTHON: writes $work/NAME.json, the example BASE changed by PYTHON on s.
scene() {
  python3 - "$examples/$2.json" "$work/$1.json" "$3" <<'EOF'
import json, sys
s = json.load(open(sys.argv[1]))
comp = s["project"]["comps"][0]
layers = comp["layers"]
exec(sys.argv[3])
open(sys.argv[2], "w").write(json.dumps(s))
EOF
}

# row NAME STATUS TEXT SCENE [OPTION...]: builds SCENE into $work/out-NAME and checks the exit
# status and that the output holds TEXT. Statuses 0 to 2 write the dump; 3 and 4 write nothing.
row() {
  local name=$1 want=$2 text=$3 input=$4
  shift 4
  local out="$work/out-$name" output status
  output=$("$tool" build "$input" -o "$out" "$@" 2>&1)
  status=$?
  [ "$status" -eq "$want" ] || fail "$name: exit $status, expected $want: $output"
  case "$output" in *"$text"*) ;; *) fail "$name: the output does not hold '$text': $output" ;; esac
  if [ "$want" -le 2 ]; then
    [ -f "$out/project.json" ] || fail "$name: no dump written"
    grep -q '"leaks": \[\]' "$out/project.json" 2>/dev/null || fail "$name: references held"
  elif [ -e "$out" ]; then
    fail "$name: something was written"
  fi
}

# run NAME STATUS TEXT ARG...: any command line; checks its status and output.
run() {
  local name=$1 want=$2 text=$3 output status
  shift 3
  output=$("$tool" "$@" 2>&1)
  status=$?
  [ "$status" -eq "$want" ] || fail "$name: exit $status, expected $want: $output"
  case "$output" in *"$text"*) ;; *) fail "$name: the output does not hold '$text': $output" ;; esac
}

zigzag=$examples/zigzag.json reveal=$examples/reveal.json

# Bad scenes: status 3, a message naming the field, nothing written.
printf '%s' '{"project": ' >"$work/not-json.json"
row not-json 3 "scene: not valid JSON at line 1" "$work/not-json.json"
scene unknown-control zigzag 's["controls"] = {"Wdth": 3}'
row unknown-control 3 "controls.Wdth: unknown control" "$work/unknown-control.json"
scene out-of-range zigzag 's["controls"] = {"Width": 5000}'
row out-of-range 3 "controls.Width: 5000 is outside" "$work/out-of-range.json"
scene unknown-item zigzag 's["controls"] = {"Color Theme": "Plaid"}'
row unknown-item 3 "controls.Color Theme: unknown item" "$work/unknown-item.json"
scene separator zigzag 's["controls"] = {"Color Theme": "(-"}'
row separator 3 "controls.Color Theme" "$work/separator.json"
scene no-effect zigzag 'layers[0]["effect"] = False'
row no-effect 3 "effect" "$work/no-effect.json"
# A whole scene whose Width is nested 200,000 deep (made as text: no JSON library nests so far).
python3 - "$examples/zigzag.json" "$work/deep.json" <<'EOF'
import json, sys
s = json.load(open(sys.argv[1]))
s.pop("controls", None)
n = 200000
text = json.dumps(s)[:-1] + ', "controls": {"Width": ' + "[" * n + "]" * n + "}}"
open(sys.argv[2], "w").write(text)
EOF
row deep-nesting 3 "controls.Width[0][0]" "$work/deep.json"
row deep-nesting-limit 3 "nested deeper than 20 levels" "$work/deep.json"
sed 's/"duration": 10.0/"duration": 1e400/' "$zigzag" >"$work/overflow.json"
row number-overflow 3 "project.comps[0].duration: the number 1e400 is beyond the range" \
  "$work/overflow.json"
scene long-name zigzag 'comp["name"] = "M" * 300'
row long-name 3 "project.comps[0].name: is 300 bytes long; the host holds names of at most 259" \
  "$work/long-name.json"
scene name-cut-in-utf8 zigzag 'comp["name"] = "\u00e9" * 130'
row name-cut-in-utf8 3 "project.comps[0].name: is 260 bytes long" "$work/name-cut-in-utf8.json"
scene nul-name zigzag 'comp["name"] = "Ma\u0000in"'
row nul-name 3 "project.comps[0].name: holds a NUL character" "$work/nul-name.json"
scene nul-layer-name zigzag 'layers[0]["name"] = "Pa\u0000th"'
row nul-layer-name 3 "project.comps[0].layers[0].name: holds a NUL" "$work/nul-layer-name.json"
scene huge-key-time zigzag 'layers[0]["position"]["keys"][1]["time"] = 2147483648'
row huge-key-time 3 "position.keys[1].time: 2147483648 s is outside the host's times" \
  "$work/huge-key-time.json"
scene huger-key-time zigzag 'layers[0]["position"]["keys"][1]["time"] = 1e308'
row huger-key-time 3 "position.keys[1].time: 1e+308 s is outside" "$work/huger-key-time.json"
scene tiny-frame-rate zigzag 'comp["frameRate"] = 1e-9'
row tiny-frame-rate 3 "project.comps[0].frameRate: 1e-09 is outside 1 to 999" \
  "$work/tiny-frame-rate.json"
scene huge-duration zigzag 'comp["duration"] = 1e308'
row huge-duration 3 "project.comps[0].duration: 1e+308 s is outside" "$work/huge-duration.json"
scene huge-pixel-aspect zigzag 'comp["pixelAspect"] = 1e308'
row huge-pixel-aspect 3 "project.comps[0].pixelAspect: 1e+308 is outside 0.0001 to 10000" \
  "$work/huge-pixel-aspect.json"
scene parent-cycle zigzag \
  'layers += [{"name": "A", "kind": "null", "parent": "B"}, {"name": "B", "kind": "null", "parent": "A"}]'
row parent-cycle 3 "project.comps[0].layers[1].parent: layers that are each other's parents" \
  "$work/parent-cycle.json"
# A field the format does not know is refused with the nearest known name, not passed over.
while IFS='|' read -r name text change; do
  scene "$name" zigzag "$change"
  row "$name" 3 "$text" "$work/$name.json"
done <<'EOF_CASES'
misspelt-controls|contols: unknown field; did you mean "controls"? (the fields here: host, project, controls, press)|s["contols"] = {"Width": 3}
misspelt-host|host.verison: unknown field; did you mean "version"?|s["host"] = {"verison": [13, 1]}
misspelt-project|project.comp: unknown field; did you mean "comps"?|s["project"]["comp"] = []
misspelt-folder|project.folders[0].parnt: unknown field; did you mean "parent"?|s["project"]["folders"] = [{"name": "F", "parnt": None}]
misspelt-comp|project.comps[0].framerate: unknown field; did you mean "frameRate"?|comp["framerate"] = 30
misspelt-layer|project.comps[0].layers[0].positon: unknown field; did you mean "position"?|layers[0]["positon"] = {}
misspelt-solid|layers[1].colour: unknown field; did you mean "color"?|layers.append({"name": "S", "kind": "solid", "width": 9, "height": 9, "color": [1, 2, 3], "colour": [1, 2, 3]})
misspelt-position|position.key: unknown field; did you mean "keys"?|layers[0]["position"]["key"] = []
misspelt-key|position.keys[1].tme: unknown field; did you mean "time"?|layers[0]["position"]["keys"][1]["tme"] = 1
misspelt-action|press[0].renmae: unknown field; did you mean "rename"?|s["press"] = [{"renmae": {"layer": "Path", "to": "P"}}]
misspelt-control|controls.Wdth: unknown control; did you mean "Width"?|s["controls"] = {"Wdth": 3}
misspelt-later-control|press[1].set.ambeint: unknown control; did you mean "Ambient"?|s["press"] = ["Create", {"set": {"ambeint": 20}}]
misspelt-move|press[1].moveKey.tmie: unknown field; did you mean "time"?|s["press"] = ["Create", {"moveKey": {"layer": "Path", "key": 1, "time": 1, "tmie": 2}}]
EOF_CASES
scene late-move zigzag 's["press"] = [{"moveKey": {"layer": "Path", "key": 1, "time": 3e9}}]'
row late-move 3 "press[0].moveKey.time: 3000000000 s is outside" "$work/late-move.json"

# Host failures: status 2, the command, its code and the failing host call, the dump written.
row setup-fault 2 "global setup ended with error 516 after AcquireSuite returned 512 (injected)" \
  "$reveal" --fail-at 1
row handle-suite 2 "global setup ended with error 516 after AcquireSuite returned 1394689636: suite PF Handle Suite:2 not offered" \
  "$reveal" --withhold-suite "PF Handle Suite:2"
row add-param 2 "parameter setup ended with error 512 after add_param returned 512 (injected)" \
  "$reveal" --fail-call add_param
# Global setup that cannot keep its record still succeeds; the press of Create then fails, with
# no host call of its own at fault.
for call in AEGP_RegisterWithAEGP host_new_handle host_lock_handle; do
  row "setup-$call" 2 'the press of "Create" ended with error 512 (no host call failed)' \
    "$zigzag" --fail-call "$call"
done
row mask-suite 2 "suite AEGP Layer Mask Suite:5 not offered" "$reveal" \
  --withhold-suite "AEGP Layer Mask Suite:5"
row create-comp 2 'the press of "Create" ended with error 512 after AEGP_CreateComp returned 512' \
  "$zigzag" --clock 1700000000 --fail-call AEGP_CreateComp
grep -q '"closed": true' "$work/out-create-comp/project.json" || fail "fail-call: undo group left open"
row fail-code 2 "ended with error 77 after AEGP_CreateComp returned 77 (injected)" "$zigzag" \
  --fail-call AEGP_CreateComp --fail-code 77
row comp-suite 2 "suite AEGP Comp Suite:15 not offered" "$zigzag" --withhold-suite "AEGP Comp Suite:15"
row unneeded-suite 0 "error code: 0" "$zigzag" --withhold-suite "AEGP Mask Outline Suite:3"

# The effect declining: status 1, its message, the dump written.
scene old-host reveal 's["host"]["version"] = [13, 0]'
row old-host 1 "requires AE CS5.5 or later" "$work/old-host.json"
scene old-host-no-controls zigzag 's["host"]["version"] = [13, 0]; s.pop("controls", None)'
row old-host-no-controls 1 "requires AE CS5.5 or later" "$work/old-host-no-controls.json"

# The number of host calls, and a fault point at the last of them and past it.
calls=$("$tool" build "$zigzag" -o "$work/count" --clock 1700000000 | sed -n 's/^host calls: //p')
[ -n "$calls" ] && [ "$calls" -gt 100 ] || fail "host calls: not printed ($calls)"
output=$("$tool" build "$zigzag" -o "$work/last-call" --clock 1700000000 --fail-at "$calls" 2>&1)
case "$output" in *"not reached"*) fail "last-call: fault point $calls not reached: $output" ;; esac
row past-last-call 0 "fault point $((calls + 1)) not reached" "$zigzag" --clock 1700000000 \
  --fail-at "$((calls + 1))"
row late-fault-point 0 "fault point 99999999 not reached" "$zigzag" --fail-at 99999999
# Every other command that takes the fault options tells an unreached fault point in build's words,
# on standard error, where it leaves standard output to what the command prints.
while IFS='|' read -r name args; do
  IFS=';' read -ra words <<<"$args"
  err=$("$tool" "${words[@]}" --fail-at 99999999 2>&1 >/dev/null)
  status=$?
  [ "$status" -eq 0 ] || fail "unreached $name: exit $status, expected 0: $err"
  [ "$err" = "chainrig: note: fault point 99999999 not reached" ] || fail "unreached $name: said '$err'"
done <<EOF_CASES
about|about
params|params
params-json|params;--json
banner|banner;$work/unreached.png
eval|eval;$zigzag
preview|preview;$zigzag;-o;$work/unreached.png
view|view;$zigzag;-o;$work/unreached.html;--time;1
EOF_CASES

# Fault options and the clock: checked before anything runs.
row unknown-call 4 "--fail-call: the host has no function NoSuchCall; its functions are:" \
  "$zigzag" --fail-call NoSuchCall
row unknown-call-lists 4 "AEGP_CreateComp" "$zigzag" --fail-call NoSuchCall
row unknown-suite 4 "--withhold-suite: the host offers no suite Nope:1; it offers" "$zigzag" \
  --withhold-suite Nope:1
row unknown-suite-version 4 "AEGP Comp Suite:15" "$zigzag" --withhold-suite "AEGP Comp Suite:99"
row fail-code-zero 4 "--fail-code: 0 is no error" "$zigzag" --fail-call AEGP_CreateComp --fail-code 0
row fail-at-huge 4 "--fail-at: 99999999999999999999 is too large" "$zigzag" \
  --fail-at 99999999999999999999
row fail-at-zero 4 "--fail-at: 0 is below 1" "$zigzag" --fail-at 0
row fail-at-word 4 "--fail-at: 'ten' is not a whole number" "$zigzag" --fail-at ten
row clock-huge 4 "--clock: 9223372036854775807 is past the end of the year 3000" "$zigzag" \
  --clock 9223372036854775807
scene two-presses zigzag 's["press"] = ["Create", "Create"]'
row clock-bound-two-presses 4 "--clock: 32535215999 with 2 presses of Create reaches 32535216000" \
  "$work/two-presses.json" --clock 32535215999
row clock-below-bound-two-presses 0 "error code: 0" "$work/two-presses.json" --clock 32535215998
row clock-bound 0 "error code: 0" "$zigzag" --clock 32535215999
row clock-negative 4 "--clock: -1 is before 1970" "$zigzag" --clock -1
# An --effect that is no effect library is the user's file, not a fault of the tool.
row effect-missing 4 "cannot load effect library $work/no-such.so" "$zigzag" --effect "$work/no-such.so"
row effect-not-a-library 4 "cannot load effect library $zigzag" "$zigzag" --effect "$zigzag"

# eval and preview of a scene end as build ends that scene: a session that fails, declines or never
# presses Create has no rig to evaluate or draw, so nothing is printed on standard output or drawn.
scene empty-press zigzag 's["press"] = []'
scene only-set zigzag 's["press"] = [{"set": {"Width": 30}}]'
while IFS='|' read -r name want text input args; do
  for command in build eval preview; do
    out="$work/session-$name-$command"
    case $command in
      build) where=(-o "$out") ;;
      eval) where=() ;;
      preview) where=(-o "$out.png") ;;
    esac
    # shellcheck disable=SC2086 # the table's arguments are split on purpose
    output=$("$tool" "$command" "$input" "${where[@]}" $args 2>"$work/stderr")
    status=$?
    [ "$status" -eq "$want" ] || fail "$command $name: exit $status, expected $want"
    grep -qF "$text" "$work/stderr" "$out/project.json" 2>/dev/null ||
      fail "$command $name: no '$text' in: $(cat "$work/stderr")"
    if [ "$command" != build ]; then
      [ -z "$output" ] || fail "$command $name: printed a rig: $output"
      [ ! -e "$out.png" ] || fail "$command $name: a picture was drawn"
    fi
  done
done <<EOF_CASES
host-error|2|the press of "Create" ended with error 512 after|$reveal|--fail-at 500
setup-error|2|global setup ended with error 516|$reveal|--fail-at 1
declined|1|is too long|$examples/refused_too_long.json|
empty-press|3|press: presses Create nowhere|$work/empty-press.json|
only-set|3|press: presses Create nowhere|$work/only-set.json|
EOF_CASES

# Files and directories.
mkdir -p "$work/a-directory.json"
row directory-scene 4 "cannot read $work/a-directory.json: it is a directory" "$work/a-directory.json"
row missing-scene 4 "cannot read $work/missing.json: no such file" "$work/missing.json"
: >"$work/a-file"
output=$("$tool" build "$zigzag" -o "$work/a-file" 2>&1)
[ $? -eq 4 ] || fail "out-is-a-file: expected exit 4: $output"
case "$output" in *"$work/a-file is not a directory"*) ;; *) fail "out-is-a-file: $output" ;; esac
mkdir -p "$work/dump-is-dir/project.json"
output=$("$tool" build "$zigzag" -o "$work/dump-is-dir" 2>&1)
[ $? -eq 4 ] || fail "dump-is-a-directory: expected exit 4: $output"
case "$output" in *"project.json: it is a directory"*) ;; *) fail "dump-is-a-directory: $output" ;; esac
[ "$(ls -A "$work/dump-is-dir")" = "project.json" ] || fail "dump-is-a-directory: something left"
mkdir -p "$work/partial-dir/project.json.partial/kept"
"$tool" build "$zigzag" -o "$work/partial-dir" >/dev/null 2>&1 || fail "partial-dir: expected a rig"
[ -d "$work/partial-dir/project.json.partial/kept" ] || fail "partial-dir: a directory we did not make was removed"
[ -f "$work/partial-dir/project.json" ] || fail "partial-dir: no dump"
[ "$(ls -A "$work/partial-dir" | wc -l)" -eq 2 ] || fail "partial-dir: a partial file was left"
"$tool" build "$zigzag" -o "$work/new/nested/out" >/dev/null 2>&1 || fail "nested out: expected a rig"
[ -f "$work/new/nested/out/project.json" ] || fail "nested out: no dump"

# Every output is checked before the work starts: with a fault at the first host call, a session
# that ran would end with 2, so a 4 shows the output was refused first; the reason is the system's.
: >"$work/plain-file"
mkdir -p "$work/empty-cwd"
# /sys refuses new files even to root where it is the kernel's file system (a bare chroot has none).
not_permitted=""
if [ "$(stat -f -c %T /sys 2>/dev/null)" = sysfs ]; then
  not_permitted="build-not-permitted|cannot make /sys/chainrig-out: Operation not permitted|build|/sys/chainrig-out
preview-not-permitted|cannot write /sys/x.png: Permission denied|preview|/sys/x.png"
fi
while IFS='|' read -r name text command target; do
  [ -n "$name" ] || continue
  output=$(cd "$work/empty-cwd" && "$tool" "$command" "$reveal" -o "$target" --fail-at 1 2>&1)
  status=$?
  [ "$status" -eq 4 ] || fail "output $name: exit $status, expected 4: $output"
  case "$output" in *"$text"*) ;; *) fail "output $name: no '$text' in: $output" ;; esac
  [ -z "$(ls -A "$work/empty-cwd")" ] || fail "output $name: something was written"
done <<EOF_CASES
build-empty|--out: an empty path names no file or directory|build|
preview-empty|--out: an empty path names no file or directory|preview|
build-under-a-file|$work/plain-file is not a directory|build|$work/plain-file/out
preview-under-a-file|$work/plain-file is not a directory|preview|$work/plain-file/x.png
$not_permitted
EOF_CASES
run banner-empty 4 "OUT.png: an empty path names no file or directory" banner ""

# A write that fails on the way (here past the file size limit; a full disk is the same) gives the
# system's reason and exits 4, leaving no truncated dump or picture, no partial file and no folder
# made for them. A small picture fails only when its file is closed, the whole of it still in the
# file's buffer.
while IFS='|' read -r name command blocks args; do
  IFS=';' read -ra extra <<<"$args"
  target=$work/too-large-$name/new
  [ "$command" = preview ] && target=$target/x.png
  output=$(trap '' XFSZ && ulimit -f "$blocks" &&
    "$tool" "$command" "$examples/helix.json" -o "$target" "${extra[@]}" 2>&1)
  status=$?
  [ "$status" -eq 4 ] || fail "$name past the size limit: exit $status, expected 4: $output"
  case "$output" in *"cannot write $target"*"File too large"*) ;; *) fail "$name past the size limit: $output" ;; esac
  [ ! -e "$work/too-large-$name" ] || fail "$name past the size limit: something was left"
done <<EOF_CASES
build|build|8|
preview|preview|8|
preview-at-close|preview|1|--size;160x90
EOF_CASES

# A failed read or write says the system's reason and exits 4; standard output too, also when its
# writes fail long before the end (a sheet of 300 tables), and for what only prints.
"$tool" build "$reveal" -o "$work/reasons" --clock 1700000000 >/dev/null || fail "reasons: build"
while IFS='|' read -r name text args; do
  IFS=';' read -ra words <<<"$args"
  output=$("$tool" "${words[@]}" 2>&1 >/dev/full)
  status=$?
  [ "$status" -eq 4 ] || fail "$name: exit $status, expected 4: $output"
  case "$output" in *"$text"*) ;; *) fail "$name: no '$text' in: $output" ;; esac
done <<EOF_CASES
build-to-full|cannot write standard output: No space left on device|build;$zigzag;-o;$work/full-out
eval-to-full|cannot write standard output: No space left on device|eval;$work/reasons/project.json
eval-long-to-full|cannot write standard output: No space left on device|eval;$work/reasons/project.json;--frames;0:8:300
params-to-full|cannot write standard output: No space left on device|params
help-to-full|cannot write standard output: No space left on device|help;build
unreadable-scene|cannot read /proc/self/mem: Input/output error|build;/proc/self/mem;-o;$work/mem-out
EOF_CASES
if [ -e /sys/bus/pci/rescan ]; then  # write-only, so that even root may not read it
  run unreadable-permission 4 "cannot read /sys/bus/pci/rescan: Permission denied" \
    build /sys/bus/pci/rescan -o "$work/rescan-out"
fi

# Names printed on the terminal have their control characters escaped.
scene control-characters zigzag 'comp["name"] = "Ma\u001b[2Jin\r"'
output=$("$tool" build "$work/control-characters.json" -o "$work/out-control-characters" 2>&1)
case "$output" in *'Layers of "Ma\x1b[2Jin\r":'*) ;; *) fail "control characters: $output" ;; esac
case "$output" in *$'\e'* | *$'\r'*) fail "control characters printed raw" ;; esac

# A fault of the tool's own (planted through its testing seam, where a bug would throw) has its own
# status, not the user's 4: the message says it is the tool's, what it was doing and to report it,
# and nothing is left half-written.
"$tool" build "$zigzag" -o "$work/fault-dump" >/dev/null || fail "fault: build"
while IFS='|' read -r name planted doing args; do
  IFS=';' read -ra words <<<"$args"
  output=$(CHAINRIG_TOOL_FAULT=$planted "$tool" "${words[@]}" 2>&1)
  status=$?
  [ "$status" -eq 6 ] || fail "fault $name: exit $status, expected 6: $output"
  case "$output" in
    *"chainrig: a fault in the tool while $doing: a fault planted by CHAINRIG_TOOL_FAULT"*"This is a fault in chainrig, not in the scene, dump or command line it was given: please report it"*) ;;
    *) fail "fault $name: $output" ;;
  esac
  [ ! -e "$work/fault-out" ] || fail "fault $name: something was written"
done <<EOF_CASES
build-reading|reading the scene|reading the scene $zigzag in \`chainrig build\`|build;$zigzag;-o;$work/fault-out
build-session|running the scene's session|running the scene's session in \`chainrig build\`|build;$zigzag;-o;$work/fault-out
build-writing|writing the dump|writing the dump $work/fault-out/project.json in \`chainrig build\`|build;$zigzag;-o;$work/fault-out
eval-reading|reading the dump|reading the dump $work/fault-dump/project.json in \`chainrig eval\`|eval;$work/fault-dump/project.json
eval-evaluating|evaluating the rig|evaluating the rig in \`chainrig eval\`|eval;$zigzag
preview-evaluating|evaluating the rig|evaluating the rig in \`chainrig preview\`|preview;$zigzag;-o;$work/fault-out/x.png
preview-drawing|drawing the picture|drawing the picture in \`chainrig preview\`|preview;$zigzag;-o;$work/fault-out/x.png
view-writing|writing the page|writing the page in \`chainrig view\`|view;$zigzag;-o;$work/fault-out/x.html;--time;1
EOF_CASES

# The panel with the banner, as a PNG file, into a directory made for it.
"$tool" banner "$work/panel/new/panel.png" >/dev/null || fail "banner: expected success"
[ "$(head -c 8 "$work/panel/new/panel.png" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] ||
  fail "banner: not a PNG file"
run banner-into-directory 4 "it is a directory" banner "$work/panel"
run banner-host-error 2 "global setup ended with error 516" banner "$work/p2.png" --fail-at 1
[ ! -e "$work/p2.png" ] || fail "banner: a picture written after a host error"

# The command line: help for every command, the version, unknown words.
for command in about params banner build eval preview help; do
  run "help-$command" 0 "Usage: chainrig $command" help "$command"
  run "$command--help" 0 "Usage: chainrig $command" "$command" --help
  run "$command-h" 0 "Usage: chainrig $command" "$command" -h
done
run build-help-out 0 "-o,--out OUTDIR" build --help
run help 0 "docs/formats.md" help
run help-flag 0 "Commands:" --help
run version 0 "chainrig 1." --version
run unknown-command 4 "unknown command frobnicate" frobnicate
run no-command 4 "no command given"
run build-no-out 4 "--out is required" build "$zigzag"
run fail-call-two-names 4 "not expected: AEGP_AddLayer" build "$zigzag" --fail-call AEGP_CreateComp \
  AEGP_AddLayer -o "$work/x"
# The nearest right word: an unknown command or option is named first, with the nearest known one
# (by the scene reader's measure), and an unknown option is told before what it may have caused, an
# argument missing or a value left over.
while IFS='|' read -r name told args; do
  IFS=';' read -ra words <<<"$args"
  output=$("$tool" "${words[@]}" 2>&1 >/dev/null)
  status=$?
  [ "$status" -eq 4 ] || fail "$name: exit $status, expected 4: $output"
  [ "$(head -n 1 <<<"$output")" = "chainrig: $told" ] || fail "$name: told '$output', expected '$told'"
done <<EOF_CASES
misspelt-command|unknown command biuld; did you mean build? (commands: about, params, banner, build, eval, preview, view, help)|biuld
misspelt-option|unknown option --tme; did you mean --time?|eval;$zigzag;--tme;2
misspelt-option-with-value|unknown option --tme; did you mean --time?|eval;$zigzag;--tme=2
misspelt-first-of-two|unknown option --tme; did you mean --time?|eval;$zigzag;--tme;2;--frmes;0:1:2
misspelt-short-option|unknown option -x; did you mean -h?|build;$zigzag;-x
unknown-before-missing|unknown option --halp; did you mean --help?|build;--halp
unknown-before-missing-out|unknown option --qiet; did you mean --quiet?|build;$zigzag;--qiet
misspelt-tool-option|unknown option --verison; did you mean --version?|--verison
unknown-before-a-command|unknown option --halp; did you mean --help?|--halp;about
unknown-word-before-a-command|unknown command abuot; did you mean about? (commands: about, params, banner, build, eval, preview, view, help)|abuot;about
misspelt-help-topic|help: unknown command biuld; did you mean build? (commands: about, params, banner, build, eval, preview, view, help)|help;biuld
EOF_CASES

# Layers are numbered one way everywhere, from 1 as the host and its expressions number them; times
# print exactly enough to be typed back; the controls' flags are named, and a control the host
# shows disabled is marked; the help places what an option excludes after its words, and gives
# every limit.
"$tool" build "$zigzag" -o "$work/numbered" --clock 1700000000 >"$work/numbered.txt" ||
  fail "numbered: build"
while IFS='#' read -r name text args; do
  IFS=';' read -ra words <<<"$args"
  run "$name" 0 "$text" "${words[@]}"
done <<EOF_CASES
build-numbers-from-1#  1  Chainrig [#build;$zigzag;-o;$work/numbered-again
build-numbers-as-eval#  9  Segment 2#build;$zigzag;-o;$work/numbered-again
eval-numbers-as-build#  9  Segment 2  shown#eval;$work/numbered/project.json
eval-time-exact#"Main" at 2.0000001 s:#eval;$work/numbered/project.json;--time;2.0000001
eval-time-negative-zero#"Main" at 0 s:#eval;$work/numbered/project.json;--time;-0
eval-time-large#"Main" at 1234567.125 s:#eval;$work/numbered/project.json;--time;1234567.125
params-flags-named#"Width"                  slider       flags 0x42 (CANNOT_TIME_VARY|SUPERVISE)#params
params-ui-flags-named#ui flags 0x6 (CONTROL|STD_CONTROL_ONLY)#params
params-disabled#"Closed Path"            checkbox     flags 0x42 (CANNOT_TIME_VARY|SUPERVISE)  ui flags 0x20 (DISABLED)  ui 0x0  disabled#params
preview-help-excludes#with a note; not with --frames#preview;--help
eval-help-excludes#N is 1 to 3600, and A:A:1 is the one time A; times as for --time; not with --time#eval;--help
preview-help-frames-limit#N is 1 to 100, and A:A:1 is the one time A; times as for --time; not with --time#preview;--help
preview-help-size-limit#each side up to 8192; a sheet's cells share it, each at least 160x90#preview;--help
EOF_CASES
grep -q "  0  " "$work/numbered.txt" && fail "build: a layer numbered 0: $(cat "$work/numbered.txt")"
"$tool" preview --help | grep -q "Excludes:" && fail "preview --help: CLI11's excludes text is back"
"$tool" params | grep -v "Closed Path" | grep -q "  disabled" && fail "params: an enabled control marked disabled"

# build --quiet prints only the summary: the number of layers, not a line for each; the same dump.
output=$("$tool" build "$examples/helix.json" -o "$work/quiet" --clock 1700000000 --quiet 2>&1)
[ $? -eq 0 ] || fail "quiet: expected status 0: $output"
[ "$output" = "layers of \"Main\": 80
error code: 0
host calls: $(sed -n 's/^host calls: //p' <<<"$("$tool" build "$examples/helix.json" -o "$work/loud" --clock 1700000000)")
dump: $work/quiet/project.json" ] || fail "quiet: not only the summary: $output"
cmp -s "$work/quiet/project.json" "$work/loud/project.json" || fail "quiet: another dump"

# rename and moveKey name a layer as the scene names it, before anything in press runs: after Create,
# and after an earlier rename, still by that name.
scene renamed-later zigzag 's["press"] = ["Create", {"rename": {"layer": "Path", "to": "Moved"}}, {"moveKey": {"layer": "Path", "key": 1, "time": 0.25}}]'
row renamed-later 0 "error code: 0" "$work/renamed-later.json"
grep -q '"name": "Moved"' "$work/out-renamed-later/project.json" || fail "renamed-later: not renamed"
scene renamed-name zigzag 's["press"] = ["Create", {"rename": {"layer": "Path", "to": "Moved"}}, {"moveKey": {"layer": "Moved", "key": 1, "time": 0.25}}]'
row renamed-name 3 'press[2].moveKey.layer: no layer "Moved"' "$work/renamed-name.json"

# An output the user names is replaced when it exists (the rest of build's folder is left alone), and
# each output option's help says so; a run that fails leaves the old output as it was.
mkdir -p "$work/replaced"
echo old >"$work/replaced/project.json"
echo kept >"$work/replaced/notes.txt"
echo old >"$work/replaced/panel.png"
echo old >"$work/replaced/view.png"
while IFS='|' read -r name target option args; do
  IFS=';' read -ra words <<<"$args"
  "$tool" "${words[@]}" >/dev/null 2>&1 || fail "replace $name: expected status 0"
  [ "$(head -c 4 "$work/replaced/$target")" != "old" ] || fail "replace $name: the old file is still there"
  "$tool" "${words[0]}" --help | grep -A1 -- "$option" | tr -s ' \n' ' ' | grep -q "a.* already there is replaced" ||
    fail "replace $name: its help does not say the output is replaced"
done <<EOF_CASES
build|project.json|--out|build;$zigzag;-o;$work/replaced
banner|panel.png|OUT.png|banner;$work/replaced/panel.png
preview|view.png|--out|preview;$zigzag;-o;$work/replaced/view.png
EOF_CASES
[ "$(cat "$work/replaced/notes.txt")" = kept ] || fail "replace build: another file in the folder changed"
cp "$work/replaced/view.png" "$work/replaced/view-before.png"
"$tool" preview "$reveal" -o "$work/replaced/view.png" --fail-at 500 >/dev/null 2>&1
cmp -s "$work/replaced/view.png" "$work/replaced/view-before.png" ||
  fail "replace preview: a failed run changed the old picture"

# The statuses the help lists are the README's: each row of its table begins with the tool's words.
readme=$examples/../README.md
"$tool" help | sed -n 's/^  \([0-9]\)  \(.*\)$/\1|\2/p' >"$work/statuses"
[ "$(wc -l <"$work/statuses")" -eq 7 ] || fail "help: not the seven statuses: $(cat "$work/statuses")"
[ "$(grep -c '^| [0-9] |' "$readme")" -eq 7 ] || fail "README: not seven status rows"
while IFS='|' read -r status meaning; do
  grep -qF "| $status | $meaning" "$readme" || fail "README: status $status is not '$meaning'"
done <"$work/statuses"
# The formats' table of build's statuses too, row by row.
while read -r status; do
  grep -qF "| $status | $(sed -n "s/^$status|//p" "$work/statuses")" "$examples/../docs/formats.md" ||
    fail "formats.md: status $status is not in the tool's words"
done < <(sed -n 's/^| \([0-9]\) |.*/\1/p' "$examples/../docs/formats.md")
# Each command's help lists its own statuses in the same words.
"$tool" build --help | grep -qF "  2  $(sed -n 's/^2|//p' "$work/statuses")" ||
  fail "build --help: status 2 not in the table's words"
"$tool" banner --help | grep -q "^  5  " && fail "banner --help: lists status 5, which it never gives"
# Any command can meet a fault of the tool's own, so every help lists its status.
for command in about params banner build eval preview view help; do
  "$tool" "$command" --help | grep -qF "  6  $(sed -n 's/^6|//p' "$work/statuses")" ||
    fail "$command --help: no status 6 in the table's words"
done

if [ "$failures" -ne 0 ]; then
  echo "$failures failed" >&2
  exit 1
fi
echo "ok"
