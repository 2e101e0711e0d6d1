#!/usr/bin/env python3
"""The parts of the user's guide that come from the tool, for scripts/make-guide.sh.

  guide-facts.py palettes PARAMS.json          each palette's file name and name, tab-separated
  guide-facts.py scene TEMPLATE.json PALETTE   the template scene with that Color Theme
  guide-facts.py write GUIDE.md WORK TOOL      rewrite the guide's generated parts
  guide-facts.py check GUIDE.md WORK TOOL      fail when they differ from what the tool says

WORK holds what make-guide.sh had the tool write: pictures.txt (the pictures made), params.json,
about.txt, create.txt and create/project.json, message-*/project.json, message-banner.txt and each
palette's five-segment rig; TOOL is the `chainrig` the checks of the prose and the steep-stretch
figures run on their scenes. A generated part stands between `<!-- begin generated: NAME -->` and
`<!-- end generated: NAME -->`; everything else is the guide's own. Both also fail when the guide
shows a picture that was not made or a picture made is not in the guide, when it does not quote
one of the warnings in rig/builder/path_messages.h (a warning no scene can show, too), or when a
claim of its prose fails its check (guide_claims.py).
"""
import difflib
import json
import math
import os
import re
import sys

import guide_claims
import guide_claims_joints
import guide_tool
from guide_tool import slug

SEPARATOR = "(-"
SCENES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "docs", "scenes")
# Where the Create command's warnings are written; the guide must quote each of them.
WARNINGS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "rig", "builder",
                        "path_messages.h")
BLOCK = re.compile(
    r"(<!-- begin generated: (?P<name>[a-z0-9-]+) -->\n)(?P<body>.*?)(<!-- end generated: (?P=name) -->)",
    re.S)


def controls_of(params_path):
    with open(params_path, encoding="utf-8") as f:
        return json.load(f)["controls"]


def find(controls, name):
    for c in controls:
        if c["name"] == name:
            return c
    sys.exit(f"guide-facts: the effect has no control {name!r}")


def palette_names(controls):
    items = find(controls, "Color Theme")["items"]
    return items[items.index(SEPARATOR) + 1:]


def number(value):
    return f"{value:g}" if isinstance(value, float) else str(value)


def default_text(c):
    kind, value = c["kind"], c.get("default")
    if kind == "checkbox" and c["uiFlags"] & 0x2:
        return ""
    if kind == "checkbox":
        return "on" if value else "off"
    if kind == "popup":
        return c["items"][value - 1]
    if kind == "color":
        r, g, b, _ = value
        return f"red {r}, green {g}, blue {b}"
    if kind == "float slider":
        text = f"{value:.{c['precision']}f}"
        return text + " %" if c["percent"] else text
    if kind == "slider":
        return str(value)
    return ""


def range_text(c):
    if "validRange" not in c:
        return ""
    lo, hi = c["validRange"]
    slo, shi = c["sliderRange"]
    unit = " %" if c.get("percent") else ""
    text = f"{number(lo)} to {number(hi)}{unit}"
    if [slo, shi] != [lo, hi]:
        text += f" (the slider shows {number(slo)} to {number(shi)})"
    return text


def choices_text(c):
    if c["kind"] != "popup":
        return ""
    items = c["items"]
    if SEPARATOR in items and len(items) > 10:
        head = items[:items.index(SEPARATOR)]
        rest = len(items) - len(head) - 1
        return ", ".join(head) + f", then a line, then the {rest} palettes below"
    return ", ".join("(a line)" if i == SEPARATOR else i for i in items)


def kind_text(c):
    kind = {"slider": "slider", "float slider": "slider", "popup": "menu", "color": "colour",
            "checkbox": "checkbox", "button": "button", "group start": "group of the options below"}[c["kind"]]
    if c["kind"] == "checkbox" and c["uiFlags"] & 0x2:
        kind = "banner, drawn by the effect"
    elif c["kind"] == "checkbox" and c["label"]:
        kind += f" “{c['label']}”"
    if c["disabled"]:
        kind += ", greyed out"
    return kind


def controls_block(controls):
    rows = ["| # | control | kind | default | range | choices |", "|---|---|---|---|---|---|"]
    group = ""
    for c in controls:
        if c["kind"] == "group end":
            group = ""
            continue
        name = c["name"] or c.get("label", "")
        if group:
            name = f"{group} › {name}"
        rows.append(f"| {c['index']} | {name} | {kind_text(c)} | {default_text(c)} | "
                    f"{range_text(c)} | {choices_text(c)} |")
        if c["kind"] == "group start":
            group = c["name"]
    return "\n".join(rows) + "\n"


def palettes_block(work, controls):
    rows = ["| palette | its five colours | red, green, blue | on twelve segments |",
            "|---|---|---|---|"]
    for name in palette_names(controls):
        s = slug(name)
        values = "<br>".join(f"{k + 1}: {color_text(c)}"
                             for k, c in enumerate(solid_colors(work, f"palette-{s}")))
        rows.append(f"| {name} | ![{name}](guide-pictures/palette-{s}.png) | {values} "
                    f"| ![{name} on twelve segments](guide-pictures/palette-{s}-rig.png) |")
    return "\n".join(rows) + "\n"


def fenced(lines):
    return "```text\n" + "\n".join(lines) + "\n```\n"


def message_block(work, name):
    if name == "message-banner":
        with open(os.path.join(work, "message-banner.txt"), encoding="utf-8") as f:
            lines = [line for line in f.read().splitlines() if not line.startswith("chainrig:")]
        return fenced(lines)
    with open(os.path.join(work, name, "project.json"), encoding="utf-8") as f:
        return fenced(json.load(f)["message"].split("\r"))


def about_block(work):
    with open(os.path.join(work, "about.txt"), encoding="utf-8") as f:
        return fenced(f.read().rstrip("\n").split("\n"))


def stack_block(work):
    with open(os.path.join(work, "create.txt"), encoding="utf-8") as f:
        text = f.read()
    names = re.search(r"Layers of [^\n]*\n(.*?)\n(?=\S)", text, re.S).group(1)
    rows = ["| # | layer | what it is |", "|---|---|---|"]
    for line in names.splitlines():
        index, name = line.split(None, 1)
        if name.startswith("Chainrig ["):
            what = "the motion path layer, renamed with the rig's tag; its video switch is off"
        elif name.isdigit():
            what = f"point layer: a 3-D null at keyframe {int(name) + 1}"
        elif name.startswith("Segment "):
            k = int(name.split()[1])
            what = f"segment layer: keyframe {k} to keyframe {k + 1}"
        else:
            what = "a layer of your own"
        rows.append(f"| {index} | {name} | {what} |")
    return "\n".join(rows) + "\n"


def folders_block(work):
    """The effect's folder and what is in it, as the Project panel shows them; ⏎ is a line break."""
    with open(os.path.join(work, "create", "project.json"), encoding="utf-8") as f:
        items = json.load(f)["items"]
    depth = {}
    lines = []
    for item in items:
        if item["type"] == "folder" and item["name"] == "Chainrig" and not depth:
            depth[item["id"]] = 0
        elif item["parent"] in depth:
            depth[item["id"]] = depth[item["parent"]] + 1
        else:
            continue
        d = depth[item["id"]]
        name = "    " * d + item["name"].replace("\n", "⏎")
        kind = {"folder": "folder", "comp": "composition", "solid": "solid", "null": "null"}[item["type"]]
        size = f" {item['width']} × {item['height']}" if "width" in item else ""
        lines.append(f"{name:<52} {kind}{size}".rstrip())
    return fenced(lines)


def load(work, name):
    with open(os.path.join(work, name), encoding="utf-8") as f:
        return json.load(f)


def reveal_figures(work):
    rows = ["| Reveal Animation | at 0.25 s | at 0.5 s | at 0.75 s |", "|---|---|---|---|"]
    for choice in ("Linear", "Ease", "Ease In", "Ease Out"):
        with open(os.path.join(work, f"eval-reveal-{slug(choice)}.jsonl"), encoding="utf-8") as f:
            shown = [json.loads(line)["segments"][0]["shown"] for line in f]
        rows.append(f"| {choice} | " + " | ".join(f"{100 * v:.1f} %" for v in shown) + " |")
    return "\n".join(rows) + "\n"


def scene_points(scene_path):
    with open(scene_path, encoding="utf-8") as f:
        scene = json.load(f)
    for comp in scene["project"]["comps"]:
        for layer in comp.get("layers", []):
            if layer.get("effect"):
                return [k["value"] for k in layer["position"]["keys"]], scene["controls"]["Width"]
    sys.exit(f"guide-facts: {scene_path} has no motion path layer")


def joint_figures(work):
    """The farthest any segment corner lies from the nearer of its segment's two keyframes: half
    the ribbon's width where the joints are tight."""
    rows = ["| scene | ribbon | farthest joint corner from its keyframe |", "|---|---|---|"]
    for name, label in (("steep-flat", "steep stretch, flat"),
                        ("steep-depth", "steep stretch, 0.01 px of depth"),
                        ("spiral-flat", "spiral, flat"),
                        ("spiral-drift", "spiral, sinking 0.01 px per keyframe"),
                        ("turn-vertical", "a turn through vertical")):
        points, width = scene_points(os.path.join(SCENES, name + ".json"))
        segments = load(work, f"eval-{name}.json")["segments"]
        far = max(min(math.dist(c, points[k]), math.dist(c, points[k + 1]))
                  for k, s in enumerate(segments) for c in s["corners"])
        rows.append(f"| {label} | {width} px | {far:,.1f} px |")
    return "\n".join(rows) + "\n"


def after_figures(work):
    """Segment 1's width across and its Ambient, as evaluated."""
    rows = ["| the rig | its ribbon | Ambient on the segments |", "|---|---|---|"]
    for name, label in (("create", "just made: Width 50, Ambient 100"),
                        ("after-width", "then Width 12 and Ambient 20 on the effect"),
                        ("after-rename", "renamed, then Width 12 and Ambient 20 on the effect")):
        report = load(work, f"eval-{name}.json")
        corners = report["segments"][0]["corners"]
        ambient = next(s["value"] for s in report["streams"]
                       if s["name"] == "Segment 1" and s["stream"] == "ambient")
        rows.append(f"| {label} | {math.dist(corners[0], corners[2]):.1f} px | {ambient:g} % |")
    return "\n".join(rows) + "\n"


def materials_block(work, controls):
    """Each material control, and whether the segment layers got its value or an expression that
    reads it."""
    comp = next(i for i in load(work, os.path.join("create", "project.json"))["items"]
                if i["type"] == "comp" and any(l["name"] == "Segment 1" for l in i.get("layers", [])))
    streams = next(l for l in comp["layers"] if l["name"] == "Segment 1")["streams"]
    rows = ["| option | on the segment layers |", "|---|---|"]
    inside = False
    for c in controls:
        if c["kind"] == "group start":
            inside = c["name"] == "Material Options"
            continue
        if c["kind"] == "group end" or not inside:
            inside = False
            continue
        words = c["name"].split()
        stream = streams.get(words[0].lower() + "".join(w.capitalize() for w in words[1:]))
        if stream is None:
            sys.exit(f"guide-facts: the segment layers have no material option {c['name']!r}")
        how = ("linked: follows the effect's control" if "expression" in stream
               else "copied at Create: change it on the segment layers")
        rows.append(f"| {c['name']} | {how} |")
    return "\n".join(rows) + "\n"


def uprez_figures(work):
    rows = ["| Uprez Factor | Path Precomp | Segment 1 (solid and precomp) |", "|---|---|---|"]
    for factor in (1, 4):
        items = load(work, os.path.join(f"uprez-{factor}", "project.json"))["items"]
        size = {(i["type"], i["name"]): f"{i['width']} × {i['height']}" for i in items if "width" in i}
        rows.append(f"| {factor} | {size[('comp', 'Path Precomp')]} | {size[('solid', 'Segment 1')]} |")
    return "\n".join(rows) + "\n"


def solid_colors(work, name):
    items = load(work, os.path.join(name, "project.json"))["items"]
    return [tuple(round(255 * c, 1) for c in item["color"][1:]) for item in items
            if item["type"] == "solid" and item["name"].startswith("Segment ")]


def color_text(color):
    return ", ".join(f"{v:g}" for v in color)


def palette_figures(work):
    five = solid_colors(work, "palette-strip")
    helix = solid_colors(work, "helix")
    rows = [f"| colour (red, green, blue) | segments of {len(helix)} |", "|---|---|"]
    for i, color in enumerate(five):
        rows.append(f"| colour {i + 1}: {color_text(color)} | {helix.count(color)} |")
    for color in sorted(set(helix) - set(five), key=helix.index):
        rows.append(f"| a mix: {color_text(color)} | {helix.count(color)} |")
    return "\n".join(rows) + "\n"


def generated(work, tool, controls, name):
    if name == "figures-steep":
        return guide_claims_joints.steep_figures(tool)
    if name == "figures-reveal":
        return reveal_figures(work)
    if name == "figures-joints":
        return joint_figures(work)
    if name == "figures-uprez":
        return uprez_figures(work)
    if name == "materials":
        return materials_block(work, controls)
    if name == "figures-after":
        return after_figures(work)
    if name == "figures-palette":
        return palette_figures(work)
    if name == "controls":
        return controls_block(controls)
    if name == "palettes":
        return palettes_block(work, controls)
    if name == "create-stack":
        return stack_block(work)
    if name == "create-folders":
        return folders_block(work)
    if name == "about":
        return about_block(work)
    if name.startswith("message-"):
        return message_block(work, name)
    sys.exit(f"guide-facts: the guide asks for a generated part {name!r} that no one makes")


def warning_formats(work):
    """Every warning of the Create command, as its source writes it: the effect name and "Warning:",
    then the text; %d stands for a number."""
    with open(os.path.join(work, "about.txt"), encoding="utf-8") as f:
        effect = f.readline().split(", v")[0]
    with open(WARNINGS, encoding="utf-8") as f:
        source = f.read()
    formats = []
    for m in re.finditer(r"JoinTexts\(\s*kWarningPrefix,\s*((?:\"(?:[^\"\\]|\\.)*\"\s*)+)\)", source):
        text = "".join(re.findall(r'"((?:[^"\\]|\\.)*)"', m.group(1)))
        formats.append(f"{effect} Warning:" + text.replace("\\r", "\n").replace('\\"', '"'))
    if not formats:
        sys.exit(f"guide-facts: no warnings found in {WARNINGS}")
    return formats


def warnings_problems(guide, work):
    problems = []
    for text in warning_formats(work):
        pattern = r"\d+".join(re.escape(part) for part in text.split("%d"))
        if not re.search("```text\n" + pattern + "\n```", guide):
            problems.append(f"the guide does not quote the warning {text!r}")
    return problems


def pictures_problems(guide, work):
    shown = set(re.findall(r"guide-pictures/([A-Za-z0-9_.-]+\.png)", guide))
    with open(os.path.join(work, "pictures.txt"), encoding="utf-8") as f:
        made = set(f.read().split())
    problems = [f"the guide shows guide-pictures/{p}, which was not made" for p in sorted(shown - made)]
    problems += [f"guide-pictures/{p} was made but the guide does not show it" for p in sorted(made - shown)]
    return problems


CITED = re.compile(r"<!-- checked: (?P<name>[a-z0-9-]+) -->")


def claims_problems(guide, tool):
    prose = re.sub(r"`[^`\n]*`", "", guide)  # a marker quoted as code is no citation
    problems = [f"a marker the check cannot read: {line.strip()!r} (write it on one line as "
                f"<!-- checked: NAME -->)" for line in prose.splitlines()
                if line.count("<!-- checked:") != len(CITED.findall(line))]
    # A comment that begins a line would end the paragraph around it when the guide is shown.
    problems += [f"a marker begins a line: {line.strip()!r}" for line in prose.splitlines()
                 if re.match(r"\s*<!-- (not )?checked", line)]
    return problems + guide_claims.problems(tool, {m.group("name") for m in CITED.finditer(guide)})


def rewrite(guide_path, work, tool):
    controls = controls_of(os.path.join(work, "params.json"))
    with open(guide_path, encoding="utf-8") as f:
        guide = f.read()
    messages = {m for m in os.listdir(work) if m.startswith("message-")}
    messages = {os.path.splitext(m)[0] for m in messages}
    asked = {m.group("name") for m in BLOCK.finditer(guide)}
    problems = [f"the guide does not quote {m} (add a generated part for it)"
                for m in sorted(messages - asked)]
    text = BLOCK.sub(lambda m: m.group(1) + generated(work, tool, controls, m.group("name")) + m.group(4),
                     guide)
    return guide, text, problems


def main(argv):
    if len(argv) == 3 and argv[1] == "palettes":
        for name in palette_names(controls_of(argv[2])):
            print(f"{slug(name)}\t{name}")
        return 0
    if len(argv) == 4 and argv[1] == "scene":
        with open(argv[2], encoding="utf-8") as f:
            scene = json.load(f)
        scene.setdefault("controls", {})["Color Theme"] = argv[3]
        print(json.dumps(scene, indent=2))
        return 0
    if len(argv) == 5 and argv[1] in ("write", "check"):
        guide_path, work, tool_path = argv[2:]
        tool = guide_tool.Tool(tool_path, work)
        old, new, problems = rewrite(guide_path, work, tool)
        problems += pictures_problems(new, work) + warnings_problems(new, work)
        problems += claims_problems(new, tool)
        if argv[1] == "write":
            if new != old:
                with open(guide_path, "w", encoding="utf-8") as f:
                    f.write(new)
        elif new != old:
            diff = difflib.unified_diff(old.splitlines(True), new.splitlines(True),
                                        "docs/guide.md", "what the tool says")
            sys.stdout.writelines(diff)
            problems.append("the guide's generated parts differ from the tool "
                            "(bash scripts/make-guide.sh rewrites them)")
        for p in problems:
            print(f"guide-facts: {p}", file=sys.stderr)
        return 1 if problems else 0
    print(__doc__, file=sys.stderr)
    return 4


if __name__ == "__main__":
    sys.exit(main(sys.argv))
