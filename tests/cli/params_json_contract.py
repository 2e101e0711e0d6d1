#!/usr/bin/env python3
"""`chainrig params --json`: the controls as data, one kind of each, and a failed setup.

Each kind has its own fields; the guide's control table and the palette pictures are made from
this document, so a field lost or misread here would be a wrong guide.
"""
import json
import subprocess
import sys

tool = sys.argv[1]
failures = []


def params(*options):
    run = subprocess.run([tool, "params", "--json", *options], capture_output=True, text=True)
    return run.returncode, run.stdout, run.stderr


status, out, err = params()
doc = json.loads(out)
if status != 0 or err:
    failures.append(f"params --json: exit {status}, standard error {err!r}")
if (doc["format"], doc["version"], doc["numParams"]) != ("chainrig-params", 1, 30):
    failures.append(f"header: {doc['format']} {doc['version']} {doc['numParams']}")
controls = doc["controls"]
if [c["index"] for c in controls] != list(range(1, 30)):
    failures.append(f"indices: {[c['index'] for c in controls]}")
by_name = {c["name"]: c for c in controls if c["name"]}

# One control of each kind, with the fields that kind carries.
expected = {
    "About": {"kind": "checkbox", "default": False, "label": "", "uiFlags": 6, "uiSize": [250, 35]},
    "Width": {"kind": "slider", "default": 50, "validRange": [1, 3000], "sliderRange": [1, 100]},
    "Start Color": {"kind": "color", "default": [242, 56, 161, 255]},
    "Closed Path": {"kind": "checkbox", "default": False, "label": "Enable", "disabled": True},
    "Ambient": {"kind": "float slider", "default": 100.0, "validRange": [0.0, 100.0],
                "precision": 0, "percent": True},
    "Index of Refraction": {"kind": "float slider", "default": 1.0, "validRange": [1.0, 5.0],
                            "sliderRange": [1.0, 2.0], "precision": 2, "percent": False},
    "Reveal Animation": {"kind": "popup", "default": 1,
                         "items": ["None", "(-", "Linear", "Ease", "Ease In", "Ease Out"]},
    "Material Options": {"kind": "group start", "flags": 0},
}
for name, fields in expected.items():
    got = by_name.get(name)
    if got is None:
        failures.append(f"{name}: missing")
        continue
    for field, value in fields.items():
        if got.get(field) != value:
            failures.append(f"{name}.{field}: {got.get(field)!r}, expected {value!r}")
theme = by_name["Color Theme"]["items"]
if len(theme) != 35 or theme[4] != "(-" or theme[5] != "1944 Mustang":
    failures.append(f"Color Theme items: {theme}")
button = controls[-1]
if (button["kind"], button["name"], button["label"], button["flags"]) != ("button", "", "Create", 0x40):
    failures.append(f"the Create button: {button}")
if any(c["disabled"] for c in controls if c["name"] != "Closed Path"):
    failures.append("a control other than Closed Path is marked disabled")

# A failed parameter setup still gives a whole document, of what was registered, and says why.
status, out, err = params("--fail-call", "add_param")
if status != 2 or "add_param" not in err or json.loads(out)["controls"] != []:
    failures.append(f"failed setup: exit {status}, standard error {err!r}, output {out[:80]!r}")

for f in failures:
    print("FAIL:", f, file=sys.stderr)
sys.exit(1 if failures else 0)
