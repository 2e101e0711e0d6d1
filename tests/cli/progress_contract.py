#!/usr/bin/env python3
"""The tool's progress: shown on a terminal, one line overwritten in place and cleared before the
summary, for build (its segments of their total), eval --frames (its times) and preview sheets
(their frames); never shown when standard error is not a terminal; and not before the wait is over.

usage: progress_contract.py TOOL EXAMPLES_DIR WORK_DIR
"""
import json
import math
import os
import pty
import re
import shutil
import subprocess
import sys

tool, examples, work = sys.argv[1:4]
shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)
failures = []


def on_terminal(args, env):
    """Runs the tool with standard output and error on a pseudo-terminal; its text and status."""
    pid, fd = pty.fork()
    if pid == 0:
        os.execve(tool, [tool] + args, env)
    out = b""
    while True:
        try:
            data = os.read(fd, 65536)
        except OSError:
            break
        if not data:
            break
        out += data
    _, status = os.waitpid(pid, 0)
    return out.decode("utf-8", "replace"), os.waitstatus_to_exitcode(status)


def build(out):
    return ["build", os.path.join(examples, "helix.json"), "-o", os.path.join(work, out),
            "--clock", "1700000000"]


def dump(out):
    with open(os.path.join(work, out, "project.json"), "rb") as f:
        return f.read()


def have_terminal():
    """Whether this machine gives out pseudo-terminals (a bare chroot may have none)."""
    try:
        master, slave = os.openpty()
    except OSError:
        return False
    os.close(master)
    os.close(slave)
    return True


env = dict(os.environ, CHAINRIG_PROGRESS_AFTER="0")
terminal = have_terminal()
if not terminal:
    print("progress: no pseudo-terminal here; the terminal cases are skipped")

if terminal:
    # On a terminal: both steps shown, then cleared before the summary.
    text, status = on_terminal(build("terminal"), env)
    if status != 0:
        failures.append(f"terminal: exit {status}: {text}")
    for wanted in ("chainrig: building the rig: ", " of 39 segments", "chainrig: writing the dump: ",
                   " MB written"):
        if wanted not in text:
            failures.append(f"terminal: no '{wanted}' in {text!r}")
    summary = text.find("Layers of")
    last = text.rfind("chainrig: writing the dump: ")
    if summary < 0 or last > summary:
        failures.append(f"terminal: the summary does not follow the progress: {text!r}")
    else:
        line = text[last:summary]
        shown = line.split("\r")[0]
        if f"\r{' ' * len(shown)}\r" not in line:
            failures.append(f"terminal: the last progress line is not cleared: {line!r}")

# Not a terminal: nothing but the summary, and the same dump.
piped = subprocess.run([tool] + build("piped"), env=env, capture_output=True, text=True)
if piped.returncode != 0 or piped.stderr != "" or "building the rig" in piped.stdout:
    failures.append(f"piped: status {piped.returncode}, stderr {piped.stderr!r}")
elif terminal and dump("piped") != dump("terminal"):
    failures.append("piped: the dump differs from the one built on a terminal")

if terminal:
    # On a terminal, but the run is over before the wait: nothing shown.
    text, status = on_terminal(build("waited"), dict(os.environ, CHAINRIG_PROGRESS_AFTER="3600"))
    if status != 0 or "building the rig" in text or "writing the dump" in text:
        failures.append(f"waited: status {status}, progress shown: {text!r}")

# A rig of 399 segments, long enough for its progress to be redrawn while it is built.
with open(os.path.join(examples, "helix.json")) as f:
    scene = json.load(f)
comp = scene["project"]["comps"][0]
comp["duration"], comp["frameRate"] = 20.0, 30
comp["layers"][0]["position"]["keys"] = [
    {"time": i / 30, "value": [960 + 300 * math.cos(i / 10), 540 - i, 300 * math.sin(i / 10)]}
    for i in range(400)]
long_scene = os.path.join(work, "long.json")
with open(long_scene, "w") as f:
    json.dump(scene, f)
long_dump = os.path.join(work, "long", "project.json")
sheet = os.path.join(work, "sheet.png")
runs = {
    # The clock fixed, so that the piped and the terminal run tag their rig alike.
    "build": (["build", long_scene, "-o", os.path.join(work, "long"), "--clock", "1700000000"],
              [r"building the rig: [\d,]+ points placed", r"building the rig: [\d,]+ of 399 segments"]),
    "eval": (["eval", long_dump, "--frames", "0:2:3"], [r"evaluating: [0-3] of 3 times"]),
    "preview": (["preview", long_dump, "-o", sheet, "--frames", "0:2:4", "--size", "340x200"],
                [r"drawing the sheet: [0-4] of 4 frames evaluated"]),
}
for name, (args, patterns) in runs.items():
    piped = subprocess.run([tool] + args, env=env, capture_output=True, text=True)
    if piped.returncode != 0 or piped.stderr != "":
        failures.append(f"{name} piped: status {piped.returncode}, stderr {piped.stderr!r}")
    if not terminal:
        continue
    text, status = on_terminal(args, env)
    if status != 0:
        failures.append(f"{name} on a terminal: exit {status}: {text[-500:]!r}")
    for pattern in patterns:
        if not re.search(pattern, text):
            failures.append(f"{name} on a terminal: no '{pattern}' in {text[-500:]!r}")
    # What the command prints is whole between the progress lines, which are cleared before it.
    shown = text.replace("\r\n", "\n")
    for line in piped.stdout.splitlines():
        if line and line not in shown:
            failures.append(f"{name} on a terminal: the line {line!r} is broken up")
            break
    last = shown.rfind("chainrig: ")
    if last >= 0 and f"\r{' ' * len(shown[last:].split(chr(13))[0])}\r" not in shown[last:]:
        failures.append(f"{name} on a terminal: the last progress line is not cleared")

# view: the times evaluated, cleared before its summary; nothing when not on a terminal.
view = ["view", os.path.join(examples, "helix.json"), "-o", os.path.join(work, "helix.html"),
        "--frames", "0:2:30"]
if terminal:
    text, status = on_terminal(view, env)
    text = text.replace("\r\n", "\n")
    if status != 0 or "chainrig: evaluating the rig: " not in text or " of 30 times" not in text:
        failures.append(f"view: status {status}, no times shown: {text!r}")
    else:
        before, summary = text.rsplit("\r", 1)
        if not summary.startswith("page: ") or before.rsplit("\r", 1)[-1].strip():
            failures.append(f"view: the progress line is not cleared before the summary: {text!r}")
piped = subprocess.run([tool] + view, env=env, capture_output=True, text=True)
if piped.returncode != 0 or piped.stderr != "":
    failures.append(f"view piped: status {piped.returncode}, stderr {piped.stderr!r}")

for failure in failures:
    print("FAIL:", failure, file=sys.stderr)
if not failures:
    print("progress: every case holds")
sys.exit(1 if failures else 0)
