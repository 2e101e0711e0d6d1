#!/usr/bin/env bash
# Bad scenes get a message naming the field and write nothing; a host failure still writes the
# dump; a fault point past the session's last call is reported.
set -u
tool=$1 examples=$2 work=$3
rm -rf "$work" && mkdir -p "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }

expect_bad_scene() {  # name, json, text the message must contain
  local name=$1 json=$2 want=$3
  printf '%s' "$json" > "$work/$name.json"
  local err
  err=$("$tool" build "$work/$name.json" -o "$work/out-$name" 2>&1 >/dev/null)
  local status=$?
  [ "$status" -eq 3 ] || fail "$name: exit $status, expected 3 ($err)"
  [ ! -e "$work/out-$name" ] || fail "$name: something was written"
  case "$err" in *"$want"*) ;; *) fail "$name: message '$err' does not name '$want'" ;; esac
}

base=$(cat "$examples/zigzag.json")
with_controls() { python3 -c 'import json,sys; s=json.loads(sys.argv[1]); s["controls"]=json.loads(sys.argv[2]); print(json.dumps(s))' "$base" "$1"; }

expect_bad_scene not-json '{"project": ' "JSON"
expect_bad_scene unknown-control "$(with_controls '{"Wdth": 3}')" "Wdth"
expect_bad_scene out-of-range "$(with_controls '{"Width": 5000}')" "Width"
expect_bad_scene unknown-item "$(with_controls '{"Color Theme": "Plaid"}')" "Color Theme"
expect_bad_scene separator "$(with_controls '{"Color Theme": "(-"}')" "Color Theme"
expect_bad_scene no-effect "$(python3 -c 'import json,sys; s=json.loads(sys.argv[1]); s["project"]["comps"][0]["layers"][0]["effect"]=False; print(json.dumps(s))' "$base")" "effect"

# A host failure during Create: error status, and the dump shows what the failure left.
"$tool" build "$examples/zigzag.json" -o "$work/fail" --clock 1700000000 --fail-call AEGP_CreateComp >/dev/null
status=$?
[ "$status" -eq 2 ] || fail "fail-call: exit $status, expected 2"
grep -q '"leaks": \[\]' "$work/fail/project.json" || fail "fail-call: references held"
grep -q '"closed": true' "$work/fail/project.json" || fail "fail-call: undo group left open"

out=$("$tool" build "$examples/zigzag.json" -o "$work/late" --clock 1700000000 --fail-at 99999999)
[ $? -eq 0 ] || fail "late fault point: expected a built rig"
case "$out" in *"fault point 99999999 not reached"*) ;; *) fail "late fault point not reported" ;; esac

"$tool" build "$examples/zigzag.json" -o "$work/nosuite" --withhold-suite "AEGP Mask Outline Suite:3" >/dev/null
[ $? -eq 0 ] || fail "a suite the rig does not need (no reveal) must not matter"
"$tool" build "$examples/zigzag.json" -o "$work/nosuite2" --withhold-suite "AEGP Comp Suite:15" >/dev/null
[ $? -eq 2 ] || fail "withheld Comp suite: expected a host error"

# The panel with the banner, as a PNG file.
"$tool" banner "$work/panel.png" >/dev/null || fail "banner: expected success"
[ "$(head -c 8 "$work/panel.png" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] ||
  fail "banner: not a PNG file"

"$tool" frobnicate >/dev/null 2>&1
[ $? -eq 4 ] || fail "unknown command: expected exit 4"
echo "ok"
