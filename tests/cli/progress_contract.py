#!/usr/bin/env python3
"""The tool's progress: shown on a terminal, one line overwritten in place and cleared before the
summary; never shown when standard error is not a terminal; and not before the wait is over.

usage: progress_contract.py TOOL EXAMPLES_DIR WORK_DIR
"""
import os
import pty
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
    for wanted in ("chainrig: building the rig: ", " segments built", "chainrig: writing the dump: ",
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
if piped.returncode != 0 or piped.stderr != "" or "segments built" in piped.stdout:
    failures.append(f"piped: status {piped.returncode}, stderr {piped.stderr!r}")
elif terminal and dump("piped") != dump("terminal"):
    failures.append("piped: the dump differs from the one built on a terminal")

if terminal:
    # On a terminal, but the run is over before the wait: nothing shown.
    text, status = on_terminal(build("waited"), dict(os.environ, CHAINRIG_PROGRESS_AFTER="3600"))
    if status != 0 or "segments built" in text or "writing the dump" in text:
        failures.append(f"waited: status {status}, progress shown: {text!r}")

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
