"""Runs `chainrig` on the guide's scenes for its checks, and reads what it answers."""
import json
import math
import os
import re
import subprocess
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
SCENES = os.path.join(ROOT, "docs", "scenes")
# The guide's pictures; the check holds each to what the tool draws, byte for byte.
PICTURES = os.path.join(ROOT, "docs", "guide-pictures")
sys.path.insert(0, os.path.join(ROOT, "tests", "picture"))
import png_probe  # noqa: E402  the contract's PNG reader, beside it
CLOCK = ["--clock", "1700000000"]
# What `chainrig eval` ends with when an expression failed; its answer is still complete.
EVAL_FAILED = 5


class Tool:
    """Runs `chainrig` on scenes, a scene file under docs/scenes by its name or a scene made here,
    and keeps each answer, since several claims read the same rig."""

    def __init__(self, path, work):
        self.path = path
        self.work = os.path.join(work, "claims")
        os.makedirs(self.work, exist_ok=True)
        self.cache = {}

    def scene(self, name):
        with open(os.path.join(SCENES, name + ".json"), encoding="utf-8") as f:
            return json.load(f)

    def example(self, name):
        with open(os.path.join(ROOT, "examples", name + ".json"), encoding="utf-8") as f:
            return json.load(f)

    def _file(self, name, scene):
        if scene is None:
            return os.path.join(SCENES, name + ".json")
        path = os.path.join(self.work, name + ".json")
        with open(path, "w", encoding="utf-8") as f:
            json.dump(scene, f)
        return path

    def _run(self, args):
        return subprocess.run([self.path] + args, capture_output=True, text=True, check=False)

    def build(self, name, scene=None, options=()):
        """The dump and the exit status of building the scene, with the session's options."""
        key = ("build", name, tuple(options))
        if key not in self.cache:
            out = os.path.join(self.work, name + "".join(options).replace("/", "-"))
            done = self._run(["build", self._file(name, scene), "-o", out, "-q"] + CLOCK +
                             list(options))
            if done.returncode not in (0, 1, 2):
                raise RuntimeError(f"chainrig build {name}: status {done.returncode}: "
                                   f"{done.stderr}")
            with open(os.path.join(out, "project.json"), encoding="utf-8") as f:
                self.cache[key] = (json.load(f), done.returncode)
        return self.cache[key]

    def params(self):
        """The controls as the effect registers them."""
        if "params" not in self.cache:
            done = self._run(["params", "--json"])
            if done.returncode != 0:
                raise RuntimeError(f"chainrig params: status {done.returncode}: {done.stderr}")
            self.cache["params"] = json.loads(done.stdout)["controls"]
        return self.cache["params"]

    def eval(self, name, time=0.0, scene=None):
        """The evaluation document of the scene's rig at one time."""
        key = ("eval", name, time)
        if key not in self.cache:
            done = self._run(["eval", self._file(name, scene), "--json", "--time", repr(time)] +
                             CLOCK)
            if done.returncode not in (0, EVAL_FAILED):
                raise RuntimeError(f"chainrig eval {name}: status {done.returncode}: {done.stderr}")
            self.cache[key] = json.loads(done.stdout)
        return self.cache[key]


def slug(name):
    """A name as the guide's file names give it: "Sea Wolf" is sea-wolf."""
    return re.sub(r"[^a-z0-9]+", "-", name.lower()).strip("-")


def picture(name):
    """The guide's picture NAME: its width, height and rows of (red, green, blue)."""
    return png_probe.read_png(os.path.join(PICTURES, name + ".png"))


def path_layer(scene):
    for comp in scene["project"]["comps"]:
        for layer in comp.get("layers", []):
            if layer.get("effect"):
                return layer
    raise ValueError("the scene has no motion path layer")


def keys_of(scene):
    return [k["value"] for k in path_layer(scene)["position"]["keys"]]


def rig_comp(dump):
    return next(i for i in dump["items"] if i["type"] == "comp" and
                any(l["name"].startswith("Chainrig [") for l in i.get("layers", [])))


def failures(report):
    return [s for s in report["streams"] if s["error"] is not None]


def farthest_corner(keys, segments):
    """The farthest any corner of a segment lies from the nearer of its two keyframes: half the
    ribbon's width where the joints are tight."""
    return max(min(math.dist(c, keys[k]), math.dist(c, keys[k + 1]))
               for k, s in enumerate(segments) for c in s["corners"])


def ends(segment):
    """The middle of a segment's start edge and of its end edge."""
    ul, ur, ll, lr = segment["corners"]
    return [(a + b) / 2 for a, b in zip(ul, ll)], [(a + b) / 2 for a, b in zip(ur, lr)]


def rig_layers(dump):
    layers = rig_comp(dump)["layers"]
    start = next(i for i, l in enumerate(layers) if l["name"].startswith("Chainrig ["))
    return layers, start


def solid_colors(dump):
    """The segments' solids' colours, red, green and blue from 0 to 255, in segment order."""
    return [[255 * c for c in i["color"][1:]] for i in dump["items"]
            if i["type"] == "solid" and i["name"].startswith("Segment ")]


def effect_param(layer, match, name):
    effect = next(e for e in layer["effects"] if e["matchName"] == match)
    return next(p for p in effect["params"] if p["name"] == name)


TAG = re.compile(r"Chainrig \[[A-Z0-9]{4}\]")


def rig_parts(dump):
    """The motion path layer, the point layers and the segment layers of the newest rig."""
    layers, start = rig_layers(dump)
    points = []
    k = start + 1
    while k < len(layers) and layers[k]["name"] == str(len(points)):
        points.append(layers[k])
        k += 1
    segments = []
    while k < len(layers) and layers[k]["name"] == f"Segment {len(segments) + 1}":
        segments.append(layers[k])
        k += 1
    return layers[start], points, segments


def expressions(layer):
    texts = [s["expression"] for s in layer["streams"].values() if "expression" in s]
    for effect in layer.get("effects", []):
        texts += [p["expression"] for p in effect["params"] if "expression" in p]
    return texts


def close(a, b, tolerance=0.01):
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))


def span_problems(tool, name, spans):
    """Each segment shows nothing before its span, half in its middle and all after it (Linear)."""
    problems = []
    for k, (a, b) in enumerate(spans):
        for time, want in ((a - 0.1, 0.0), ((a + b) / 2, 0.5), (b + 0.1, 1.0)):
            if time < 0:
                continue
            got = tool.eval(name, round(time, 6))["segments"][k]["shown"]
            if abs(got - want) > 0.001:
                problems.append(f"{name}: at {time:g} s Segment {k + 1} shows {got:.3f}, "
                                f"not {want}")
    return problems


def shown_at(tool, name, time):
    return [s["shown"] for s in tool.eval(name, time)["segments"]]
