#!/usr/bin/env python3
"""view's progress on a terminal: the times evaluated, one line overwritten in place and cleared
before the summary; nothing of it when standard error is not a terminal.

usage: view_progress.py TOOL EXAMPLES_DIR WORK_DIR
"""
import os
import pty
import shutil
import subprocess
import sys

tool, examples, work = sys.argv[1:4]
shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)
args = ["view", os.path.join(examples, "helix.json"), "-o", os.path.join(work, "helix.html"),
        "--frames", "0:2:30"]
env = dict(os.environ, CHAINRIG_PROGRESS_AFTER="0")


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


try:
    os.close(os.openpty()[0])
except OSError:
    print("SKIP: no pseudo-terminals here")
    sys.exit(77)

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
text = out.decode("utf-8", "replace").replace("\r\n", "\n")
if os.waitstatus_to_exitcode(status) != 0:
    fail("on a terminal: exit %d: %r" % (os.waitstatus_to_exitcode(status), text))
if "chainrig: evaluating the rig: " not in text or " of 30 times" not in text:
    fail("no progress of the times shown: %r" % text)
before, summary = text.rsplit("\r", 1)
if not summary.startswith("page: ") or before.rsplit("\r", 1)[-1].strip():
    fail("the progress line is not cleared before the summary: %r" % text)

plain = subprocess.run([tool] + args, env=env, capture_output=True, text=True)
if plain.returncode != 0 or plain.stderr:
    fail("not on a terminal: exit %d, standard error %r" % (plain.returncode, plain.stderr))
print("ok")
