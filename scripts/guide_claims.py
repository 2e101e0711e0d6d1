"""The guide's prose claims, each held by a scene under docs/scenes and what the tool makes of it.

A sentence of docs/guide.md that the tool can show carries `<!-- checked: NAME -->`, and NAME is a
row of CLAIMS below: a function that runs the tool on its scene and returns what it found wrong,
in words. A sentence no scene can show (installing, moving a layer by hand) carries
`<!-- not checked: why -->` instead. guide-facts.py fails when a marker names no claim, a claim is
cited nowhere, or a claim finds the tool saying something else.
"""
import colorsys
import math
import re

from guide_tool import (effect_param, ends, failures, farthest_corner, keys_of, path_layer,
                        rig_comp, rig_layers, solid_colors)

# Steep stretches: the steep-depth scene, its third keyframe moved so that the middle stretch runs
# at a given angle off vertical, with its depth and flat.
STEEP_ANGLES = (None, 3.7, 5, 10, 20, 30)


def steep_scene(tool, angle, flat):
    scene = tool.scene("steep-depth")
    keys = path_layer(scene)["position"]["keys"]
    (x1, y1, _), (_, y2, _) = keys[1]["value"], keys[2]["value"]
    if angle is not None:
        keys[2]["value"][0] = round(x1 + (y2 - y1) * math.tan(math.radians(angle)), 4)
    if flat:
        for k in keys:
            k["value"][2] = 0
    return scene


def steep_angle(scene):
    keys = keys_of(scene)
    return math.degrees(math.atan2(abs(keys[2][0] - keys[1][0]), abs(keys[2][1] - keys[1][1])))


def steep_rig(tool, angle, flat):
    scene = steep_scene(tool, angle, flat)
    name = f"steep-{angle or 'scene'}-{'flat' if flat else 'depth'}"
    report = tool.eval(name, scene=scene)
    return scene, report["segments"]


def steep_rows(tool):
    """Per angle: the angle, the farthest corner with depth, the same flat, and the ribbon."""
    rows = []
    for angle in STEEP_ANGLES:
        scene, deep = steep_rig(tool, angle, flat=False)
        flat_scene, flat = steep_rig(tool, angle, flat=True)
        rows.append((steep_angle(scene), farthest_corner(keys_of(scene), deep),
                     farthest_corner(keys_of(flat_scene), flat), scene["controls"]["Width"]))
    return rows


def steep_figures(tool):
    rows = ["| middle stretch off vertical | farthest corner, 0.01 px of depth | the same, flat "
            "| (Width / 2) / sin(angle) |", "|---|---|---|---|"]
    for angle, deep, flat, width in steep_rows(tool):
        rows.append(f"| {round(angle, 2):g}° | {deep:,.0f} px | {flat:,.0f} px "
                    f"| {width / 2 / math.sin(math.radians(angle)):,.0f} px |")
    return "\n".join(rows) + "\n"


def claim_steep_reach(tool):
    """With depth, the farthest corner is (Width / 2) / sin(angle off vertical), within 1 %."""
    problems = []
    for angle, deep, _, width in steep_rows(tool):
        expected = width / 2 / math.sin(math.radians(angle))
        if abs(deep - expected) > 0.01 * expected:
            problems.append(f"at {angle:.2f}° the farthest corner is {deep:.1f} px, "
                            f"not about {expected:.1f} px")
    return problems


def claim_steep_flat_clean(tool):
    """Flat, no joint corner reaches three quarters of the ribbon's width, at any angle."""
    return [f"flat, at {angle:.2f}° a corner lies {flat:.1f} px out on a {width} px ribbon"
            for angle, _, flat, width in steep_rows(tool) if flat > 0.75 * width]


def claim_steep_upright_cut(tool):
    """With depth, both joints of the stretch that changes depth are cut along an upright line
    through their keyframe: the corners there share the keyframe's x."""
    problems = []
    for angle in STEEP_ANGLES:
        scene, segments = steep_rig(tool, angle, flat=False)
        keys = keys_of(scene)
        for joint in (1, 2):  # the keyframes at the ends of the middle stretch
            corners = segments[joint - 1]["corners"][1::2] + segments[joint]["corners"][0::2]
            off = max(abs(c[0] - keys[joint][0]) for c in corners)
            if off > 0.01:
                problems.append(f"at {steep_angle(scene):.2f}° the joint at keyframe {joint + 1} "
                                f"is not upright: a corner is {off:.2f} px beside it")
    return problems


def claim_steep_flare(tool):
    """At 30° off vertical with depth, the last segment starts twice as wide as the ribbon."""
    scene, segments = steep_rig(tool, 30, flat=False)
    ul, _, ll, _ = segments[2]["corners"]
    width = scene["controls"]["Width"]
    start = math.dist(ul, ll)
    if abs(start - 2 * width) > 0.01 * width:
        return [f"at 30° the third segment starts {start:.1f} px wide, not {2 * width} px"]
    _, flat = steep_rig(tool, 30, flat=True)
    ul, _, ll, _ = flat[2]["corners"]
    if math.dist(ul, ll) > 1.25 * width:
        return [f"flat, at 30° the third segment starts {math.dist(ul, ll):.1f} px wide"]
    return []


def claim_same_place_builds(tool):
    dump, status = tool.build("same-place")
    if status != 0 or dump["message"]:
        return [f"Create ended with status {status} and the message {dump['message']!r}"]
    return []


def claim_same_place_fails(tool):
    """The segment of no length, and only it, fails on its Orientation and corner-pin parameters
    1 and 3, as not a finite number."""
    expected = [("Segment 2", "effect:1:1"), ("Segment 2", "effect:1:3"),
                ("Segment 2", "orientation")]
    problems = []
    for time in (0.0, 1.5, 3.0, 9.0):
        report = tool.eval("same-place", time)
        failed = sorted((s["name"], s["stream"]) for s in failures(report))
        if failed != expected:
            problems.append(f"at {time:g} s the failing expressions are {failed}")
        problems += [f"at {time:g} s {s['name']} {s['stream']} fails with {s['error']!r}"
                     for s in failures(report) if "not a finite number" not in s["error"]]
    return problems


def claim_same_place_open_joint(tool):
    """The joint around the segment of no length does not close: Segment 1's end edge is not
    Segment 3's start edge."""
    segments = tool.eval("same-place")["segments"]
    gap = max(math.dist(segments[0]["corners"][1], segments[2]["corners"][0]),
              math.dist(segments[0]["corners"][3], segments[2]["corners"][2]))
    return [] if gap > 1 else [f"the joint closes (its corners {gap:.2f} px apart)"]


def shown_at(tool, name, time):
    return [s["shown"] for s in tool.eval(name, time)["segments"]]


def claim_none_hidden_before_first_key(tool):
    scene = tool.scene("reveal-none-late")
    first = path_layer(scene)["position"]["keys"][0]["time"]
    problems = []
    for time in (0.0, first / 2, first - 0.01):
        shown = shown_at(tool, "reveal-none-late", time)
        if any(shown):
            problems.append(f"at {time:g} s, before the first keyframe, the segments show {shown}")
    return problems


def claim_none_whole_from_first_key(tool):
    scene = tool.scene("reveal-none-late")
    times = [k["time"] for k in path_layer(scene)["position"]["keys"]]
    problems = []
    for time in (times[0], (times[0] + times[1]) / 2, times[-1] + 1):
        shown = shown_at(tool, "reveal-none-late", time)
        if any(v != 1 for v in shown):
            problems.append(f"at {time:g} s the segments show {shown}, not all of each")
    return problems


def claim_segments_start_at_first_key(tool):
    """Every segment layer starts at the first keyframe's time, with and without a reveal."""
    problems = []
    for name in ("reveal-none-late", "create"):
        first = path_layer(tool.scene(name))["position"]["keys"][0]["time"]
        for layer in rig_comp(tool.build(name)[0])["layers"]:
            if layer["name"].startswith("Segment ") and abs(layer["inPoint"] - first) > 1e-9:
                problems.append(f"{name}: {layer['name']} starts at {layer['inPoint']:g} s, "
                                f"not {first:g} s")
    return problems


def claim_points_take_parent(tool):
    """The point layers get the motion path layer's parent; the segment layers none."""
    layers, start = rig_layers(tool.build("parented")[0])
    parent = layers[start].get("parent")
    if parent is None:
        return ["the motion path layer of the scene has no parent"]
    problems = []
    for layer in layers[start + 1:]:
        want = parent if layer["name"].isdigit() else None
        if layer["name"].isdigit() or layer["name"].startswith("Segment "):
            if layer.get("parent") != want:
                problems.append(f"{layer['name']} has the parent {layer.get('parent')}, not {want}")
    return problems


def claim_parented_rig_where_seen(tool):
    """Each segment runs from where its keyframe is seen (the key through its parent's transform,
    here a move) to where the next one is seen."""
    layers, start = rig_layers(tool.build("parented")[0])
    parent = layers[layers[start]["parent"]]["streams"]
    if parent["scale"]["value"] != [100, 100, 100] or any(
            parent[r]["value"] != 0 for r in ("rotationX", "rotationY", "rotationZ")) or \
            parent["orientation"]["value"] != [0, 0, 0]:
        return ["the scene's parent does more than move; the check only follows a move"]
    shift = [p - a for p, a in zip(parent["position"]["value"], parent["anchorPoint"]["value"])]
    seen = [[v + s for v, s in zip(k, shift)] for k in keys_of(tool.scene("parented"))]
    problems = []
    for k, segment in enumerate(tool.eval("parented")["segments"]):
        for end, key in zip(ends(segment), (seen[k], seen[k + 1])):
            if math.dist(end, key) > 0.01:
                problems.append(f"{segment['name']} ends at {end}, not at {key}, where its "
                                f"keyframe is seen")
    return problems


# A name and whether a rig with a reveal fits it: up to 258 characters, and up to 397 when
# quotation marks, backslashes, tabs and line breaks count twice.
COMP_NAMES = (
    ("a" * 258, True), ("a" * 259, False),
    ('"' * 198, True), ('"' * 199, False),
    ("\\" * 198, True), ("\t" * 199, False), ("\n" * 198, True),
    ("a" * 97 + '"' * 150, True), ("a" * 98 + '"' * 150, False),
    ("é" * 129, True), ("é" * 129 + "a", False), ("€" * 86, True),
)


def claim_comp_name_rule(tool):
    problems = []
    for k, (name, fits) in enumerate(COMP_NAMES):
        scene = tool.scene("message-comp-name-too-long")
        scene["project"]["comps"][0]["name"] = name
        dump, status = tool.build(f"comp-name-{k}", scene)
        if (status == 0) != fits:
            doubled = len(name) + sum(name.count(c) for c in '"\\\t\n')
            problems.append(f"a name of {len(name)} characters ({doubled} counting twice) "
                            f"{'was refused' if fits else 'fits'}: status {status}")
    return problems


def claim_comp_name_example(tool):
    name = tool.scene("message-comp-name-too-long")["project"]["comps"][0]["name"]
    if (len(name), name.count('"')) != (247, 242):
        return [f"the scene's name has {len(name)} characters, {name.count(chr(34))} of them "
                f"quotation marks"]
    return []


def claim_closed_no_joint(tool):
    """The ring's last segment ends, and its first starts, square: each corner half the ribbon's
    width from the keyframe where they meet."""
    scene = tool.scene("closed-loop")
    keys, width = keys_of(scene), scene["controls"]["Width"]
    segments = tool.eval("closed-loop")["segments"]
    corners = segments[-1]["corners"][1::2] + segments[0]["corners"][0::2]
    far = [math.dist(c, keys[0]) for c in corners]
    if any(abs(d - width / 2) > 0.01 for d in far):
        return [f"where the ring's ends meet, the corners lie {far} px from the keyframe, not "
                f"{width / 2:g}: a joint was made"]
    return []


def claim_closed_left_joint(tool):
    """The ring's leftmost joint, where it turns through vertical, is cut along an upright line
    through its keyframe, 84 px to either side of it, which leaves the keyframe on the ribbon's
    edge."""
    keys = keys_of(tool.scene("closed-loop"))
    k = min(range(len(keys)), key=lambda i: keys[i][0])
    segments = tool.eval("closed-loop")["segments"]
    corners = segments[k - 1]["corners"][1::2] + segments[k]["corners"][0::2]
    problems = [f"the leftmost joint's corner {c} is not upright over keyframe {k + 1}"
                for c in corners if abs(c[0] - keys[k][0]) > 0.01]
    reach = sorted(round(math.dist(c, keys[k])) for c in corners)
    if reach != [84] * 4:
        problems.append(f"the leftmost joint's corners lie {reach} px from their keyframe")
    return problems


# The palette colours the guide names as near-black: (palette, colour from 1).
NEAR_BLACK = (("1944 Mustang", 1), ("Oddend", 1), ("Sea Wolf", 4), ("Sea Wolf", 5))


def claim_palette_near_black(tool):
    problems = []
    for palette, k in NEAR_BLACK:
        scene = tool.scene("palette-strip")
        scene["controls"]["Color Theme"] = palette
        dump, _ = tool.build("palette-" + palette.lower().replace(" ", "-"), scene)
        solids = [i for i in dump["items"] if i["type"] == "solid" and
                  i["name"].startswith("Segment ")]
        color = [round(255 * c) for c in solids[k - 1]["color"][1:]]
        if max(color) > 64:
            problems.append(f"{palette}'s colour {k} is {color}, not near black")
    return problems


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


def claim_path_layer_renamed(tool):
    """The motion path layer keeps its place, keyframes and effect, is renamed with a tag of four
    letters and digits, its video switched off; the segments' expressions hold the new name."""
    scene = tool.scene("create")
    dump, _ = tool.build("create")
    layers, start = rig_layers(dump)
    layer = layers[start]
    problems = []
    scene_layers = scene["project"]["comps"][0]["layers"]
    if start != scene_layers.index(path_layer(scene)):
        problems.append(f"the motion path layer moved to place {start + 1}")
    if not TAG.fullmatch(layer["name"]):
        problems.append(f"the motion path layer is named {layer['name']!r}")
    if layer["flags"]["videoActive"]:
        problems.append("the motion path layer's video is still on")
    kept = [(k["time"], k["value"]) for k in layer["streams"]["position"]["keys"]]
    if kept != [(k["time"], k["value"]) for k in path_layer(scene)["position"]["keys"]]:
        problems.append(f"the motion path layer's keys became {kept}")
    if not any(e["matchName"] == "KF Chainrig" for e in layer["effects"]):
        problems.append("the motion path layer lost the effect")
    _, _, segments = rig_parts(dump)
    if not any(f'"{layer["name"]}"' in t for t in expressions(segments[0])):
        problems.append("no expression of Segment 1 names the motion path layer")
    return problems


def claim_points_at_keys(tool):
    """A 3-D null per keyframe, named from 0, at its keyframe, right below the motion path layer."""
    keys = keys_of(tool.scene("create"))
    _, points, _ = rig_parts(tool.build("create")[0])
    problems = []
    if len(points) != len(keys):
        problems.append(f"{len(points)} point layers for {len(keys)} keys")
    for k, (point, key) in enumerate(zip(points, keys)):
        if not (point["null"] and point["flags"]["layerIs3D"]):
            problems.append(f"point layer {k} is not a 3-D null")
        if point["streams"]["position"]["value"] != key:
            problems.append(f"point layer {k} is at {point['streams']['position']['value']}, "
                            f"not at its keyframe {key}")
    return problems


ALPHA_ADD = 22  # the host's transfer mode number


def claim_segment_layers(tool):
    """A segment layer per stretch below the point layers: a 3-D precomp layer in Alpha Add, with
    expressions on Anchor Point, Position, Scale and Orientation, and a corner pin's."""
    dump, _ = tool.build("create")
    keys = keys_of(tool.scene("create"))
    _, _, segments = rig_parts(dump)
    sources = {i["id"]: i["type"] for i in dump["items"]}
    problems = [] if len(segments) == len(keys) - 1 else [f"{len(segments)} segment layers"]
    for layer in segments:
        if sources[layer["source"]] != "comp" or not layer["flags"]["layerIs3D"]:
            problems.append(f"{layer['name']} is not a 3-D precomp layer")
        if layer["transferMode"]["mode"] != ALPHA_ADD:
            problems.append(f"{layer['name']} has the mode {layer['transferMode']['mode']}")
        bare = [n for n in ("anchorPoint", "position", "scale", "orientation")
                if "expression" not in layer["streams"][n]]
        if bare:
            problems.append(f"{layer['name']} has no expression on {bare}")
        pins = [p for e in layer["effects"] if e["matchName"] == "CC Power Pin"
                for p in e["params"] if "expression" in p]
        if not pins:
            problems.append(f"{layer['name']} has no corner pin driven by expressions")
    return problems


def claim_one_undo_step(tool):
    groups = tool.build("create")[0]["undoGroups"]
    if groups != [{"name": "Chainrig", "closed": True}]:
        return [f"the undo groups: {groups}"]
    return []


WARNING_SCENES = ("message-keyframes", "message-segment-too-long", "message-path-too-long",
                  "message-no-length", "message-comp-name-too-long", "message-host-too-old")


def claim_warning_changes_nothing(tool):
    """A warning leaves no layer, no folder and no undo step, and the motion path layer's name."""
    problems = []
    for name in WARNING_SCENES:
        scene = tool.scene(name)
        dump, status = tool.build(name)
        comp = next(i for i in dump["items"] if i["type"] == "comp")
        names = [l["name"] for l in comp["layers"]]
        if status != 1 or not dump["message"]:
            problems.append(f"{name}: status {status}, no warning")
        if names != [l["name"] for l in scene["project"]["comps"][0]["layers"]]:
            problems.append(f"{name}: the composition's layers became {names}")
        made = [i["name"] for i in dump["items"] if i["parent"] is not None and
                (i["type"] == "folder" or i["type"] == "comp" and i is not comp)]
        if made:
            problems.append(f"{name}: {made} were added")
        if dump["undoGroups"]:
            problems.append(f"{name}: undo groups {dump['undoGroups']}")
    return problems


def folders(dump):
    return [i for i in dump["items"] if i["type"] == "folder"]


def claim_chainrig_folder(tool):
    """One Chainrig folder at the top, used by every Create, with one elements folder each, also
    when the folder was moved into another."""
    problems = []
    dump, _ = tool.build("create-twice")
    root = next(i["id"] for i in dump["items"] if i["parent"] is None)
    tops = [f for f in folders(dump) if f["name"] == "Chainrig"]
    if [f["parent"] for f in tops] != [root]:
        problems.append(f"create-twice: Chainrig folders in {[f['parent'] for f in tops]}")
    elements = [f for f in folders(dump) if f["name"].startswith("Chainrig Elements ")]
    if len(elements) != 2 or any(f["parent"] != tops[0]["id"] for f in elements):
        problems.append("create-twice: not one elements folder per Create in the Chainrig folder")
    dump, _ = tool.build("create-moved-folder")
    tops = [f for f in folders(dump) if f["name"] == "Chainrig"]
    elements = [f for f in folders(dump) if f["name"].startswith("Chainrig Elements ")]
    if len(tops) != 1 or [f["parent"] for f in elements] != [tops[0]["id"]]:
        problems.append("create-moved-folder: the moved Chainrig folder was not used")
    return problems


def claim_elements_name(tool):
    dump, _ = tool.build("create")
    names = [f["name"] for f in folders(dump) if f["name"].startswith("Chainrig Elements ")]
    return [] if len(names) == 1 and names[0].endswith("\n") else [f"the elements folder: {names}"]


def claim_precomp_size(tool):
    """The Path Precomp is as wide as the path and as tall as Width, times the Uprez Factor."""
    problems = []
    for name in ("uprez-1", "uprez-4"):
        scene = tool.scene(name)
        keys = keys_of(scene)
        factor = int(scene["controls"].get("Uprez Factor", "1"))
        length = sum(math.dist(a, b) for a, b in zip(keys, keys[1:])) * factor
        comp = next(i for i in tool.build(name)[0]["items"] if i["name"] == "Path Precomp")
        height = scene["controls"]["Width"] * factor
        if abs(comp["width"] - length) > factor or comp["height"] != height:
            problems.append(f"{name}: the Path Precomp is {comp['width']} × {comp['height']} for a "
                            f"path of {length:.1f} px")
    return problems


def claim_uprez_looks_same(tool):
    a = tool.eval("uprez-1")["segments"]
    b = tool.eval("uprez-4")["segments"]
    off = max(math.dist(p, q) for s, t in zip(a, b) for p, q in zip(s["corners"], t["corners"]))
    return [] if off < 0.01 else [f"Uprez Factor 4 moves a corner {off:.3f} px"]


CANNOT_TIME_VARY = 0x2


def claim_controls_not_keyframed(tool):
    return [f"{c['name']!r} can be keyframed" for c in tool.params()
            if c["kind"] not in ("group start", "group end", "button")
            and not c["flags"] & CANNOT_TIME_VARY]


# (Color Theme, Reveal Animation) and whether Start Color, End Color and Motion Blur show.
SHOWN_CONTROLS = (
    ("Single Color", "None", (True, False, False)),
    ("Gradient", "Linear", (True, True, True)),
    ("Hue Shift", "None", (False, False, False)),
    ("Random", "Ease", (False, False, True)),
    ("Vitamin C", "Ease Out", (False, False, True)),
)


def claim_controls_shown(tool):
    problems = []
    for theme, reveal, want in SHOWN_CONTROLS:
        scene = tool.scene("create")
        scene["controls"].update({"Color Theme": theme, "Reveal Animation": reveal})
        dump, _ = tool.build(f"shown-{theme}-{reveal}".replace(" ", "-"), scene)
        layer, _, _ = rig_parts(dump)
        shown = tuple(not effect_param(layer, "KF Chainrig", n)["hidden"]
                      for n in ("Start Color", "End Color", "Motion Blur"))
        if shown != want:
            problems.append(f"{theme}, {reveal}: Start Color, End Color, Motion Blur shown {shown}")
    return problems


def control_color(tool, scene, name):
    value = scene["controls"].get(name)
    if value is None:
        value = next(c["default"] for c in tool.params() if c["name"] == name)
    return list(value[:3])


def close(a, b, tolerance=0.01):
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))


def claim_theme_single(tool):
    scene = tool.scene("theme-single")
    start = control_color(tool, scene, "Start Color")
    colors = solid_colors(tool.build("theme-single")[0])
    return [] if all(close(c, start) for c in colors) else [f"the colours are {colors}"]


def claim_theme_gradient(tool):
    scene = tool.scene("theme-gradient")
    a, b = control_color(tool, scene, "Start Color"), control_color(tool, scene, "End Color")
    colors = solid_colors(tool.build("theme-gradient")[0])
    n = len(colors)
    want = [[x + (y - x) * k / (n - 1) for x, y in zip(a, b)] for k in range(n)]
    if not all(close(c, w, 0.5) for c, w in zip(colors, want)):
        return [f"the colours are {colors}"]
    return []


def claim_theme_hue_shift(tool):
    colors = solid_colors(tool.build("theme-hue-shift")[0])
    problems = []
    for k, c in enumerate(colors):
        h, l, s = colorsys.rgb_to_hls(*(v / 255 for v in c))
        hue = 360 * k / len(colors)
        if abs(h * 360 - hue) > 0.5 or abs(l - 0.5) > 0.005 or abs(s - 0.5) > 0.005:
            problems.append(f"segment {k + 1} has hue {h * 360:.1f}, lightness {l:.3f}, "
                            f"saturation {s:.3f}")
    return problems


def claim_theme_random_new(tool):
    """Random draws anew at each Create: the second rig's colours are not the first's."""
    scene = tool.scene("create-twice")
    scene["controls"]["Color Theme"] = "Random"
    colors = solid_colors(tool.build("create-twice-random", scene)[0])
    half = len(colors) // 2
    return [] if colors[:half] != colors[half:] else ["two Creates gave the same colours"]


def claim_theme_chosen_once(tool):
    """A theme changed after Create leaves the rig's solids as they were."""
    scene = tool.scene("theme-gradient")
    scene["press"] = ["Create", {"set": {"Color Theme": "Single Color"}}]
    later = solid_colors(tool.build("theme-changed-later", scene)[0])
    return [] if later == solid_colors(tool.build("theme-gradient")[0]) else ["the solids changed"]


def claim_color_alpha_unused(tool):
    scene = tool.scene("theme-single")
    scene["controls"]["Start Color"] = control_color(tool, scene, "Start Color") + [0]
    clear = solid_colors(tool.build("theme-single-alpha-0", scene)[0])
    if clear != solid_colors(tool.build("theme-single")[0]):
        return ["alpha 0 changed the colours"]
    return []


def claim_palette_mixes(tool):
    """On twelve segments each colour is one of the five or the halfway mix of two neighbours, and
    the last repeats the fifth."""
    five = solid_colors(tool.build("palette-strip")[0])
    mixes = [[(a + b) / 2 for a, b in zip(x, y)] for x, y in zip(five, five[1:])]
    twelve = solid_colors(tool.build("palette-rig")[0])
    problems = [f"segment {k + 1}'s colour {c} is neither a palette colour nor a mix"
                for k, c in enumerate(twelve) if not any(close(c, w, 0.6) for w in five + mixes)]
    if not close(twelve[-1], five[-1]):
        problems.append("the last segment is not the fifth colour")
    return problems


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


def claim_reveal_opens(tool):
    times = [k["time"] for k in path_layer(tool.scene("reveal-linear"))["position"]["keys"]]
    return span_problems(tool, "reveal-linear", list(zip(times, times[1:])))


def claim_reveal_follows_moved_key(tool):
    """After the third keyframe moves from 2 s to 2.5 s, Segment 2 opens over 1 s to 2.5 s and
    Segment 3 over 2.5 s to 3 s."""
    return span_problems(tool, "after-move-key", [(0, 1), (1, 2.5), (2.5, 3), (3, 4)])


def claim_ease_in_out_linear(tool):
    problems = []
    for time in [k / 8 for k in range(33)]:
        linear = [s["shown"] for s in tool.eval("reveal-linear", time)["segments"]]
        for name in ("reveal-ease-in", "reveal-ease-out"):
            shown = [s["shown"] for s in tool.eval(name, time)["segments"]]
            if not close(shown, linear, 1e-9):
                problems.append(f"{name} at {time:g} s shows {shown}, Linear {linear}")
    return problems


def claim_motion_blur_solids(tool):
    """Motion Blur switches on the Path Precomp's solids' motion blur with a reveal, not without."""
    problems = []
    for reveal, want in (("Linear", True), ("None", False)):
        scene = tool.scene("reveal-linear")
        scene["controls"].update({"Reveal Animation": reveal, "Motion Blur": True})
        dump, _ = tool.build(f"motion-blur-{reveal}", scene)
        precomp = next(i for i in dump["items"] if i["name"] == "Path Precomp")
        got = {l["flags"]["motionBlur"] for l in precomp["layers"]}
        if got != {want}:
            problems.append(f"with Reveal {reveal} the solids' motion blur is {got}")
    return problems


def claim_limit_counts_uprez(tool):
    """The segment's length in the message is its stretch times the Uprez Factor."""
    scene = tool.scene("message-segment-too-long")
    keys = keys_of(scene)
    factor = int(scene["controls"]["Uprez Factor"])
    dump, _ = tool.build("message-segment-too-long")
    current = int(re.search(r"Current: (\d+)", dump["message"]).group(1))
    stretch = math.dist(keys[0], keys[1])
    if factor == 1 or abs(current - stretch * factor) > 1:
        return [f"Current: {current} for a stretch of {stretch:g} px at factor {factor}"]
    return []


def claim_joints_alike(tool):
    """ADBE Corner Pin and CC Power Pin close the joints alike; CC Power Pin's fifth parameter is
    0."""
    a = tool.eval("joint-corner-pin")["segments"]
    b = tool.eval("joint-power-pin")["segments"]
    off = max(math.dist(p, q) for s, t in zip(a, b) for p, q in zip(s["corners"], t["corners"]))
    problems = [] if off < 0.01 else [f"the two effects' corners differ by {off:.3f} px"]
    _, _, segments = rig_parts(tool.build("joint-power-pin")[0])
    fifth = {next(p for e in l["effects"] if e["matchName"] == "CC Power Pin"
                  for p in e["params"] if p["index"] == 5)["value"] for l in segments}
    if fifth != {0}:
        problems.append(f"CC Power Pin's fifth parameter is {fifth}")
    return problems


def claim_no_pin_no_joint(tool):
    """Without the chosen effect installed: no corner pin, no message, and the joint is open."""
    dump, status = tool.build("joint-none")
    _, _, segments = rig_parts(dump)
    problems = []
    if status != 0 or dump["message"]:
        problems.append(f"status {status}, {dump['message']!r}")
    if any(l.get("effects") for l in segments):
        problems.append("a segment layer has an effect")
    s = tool.eval("joint-none")["segments"]
    if math.dist(s[0]["corners"][1], s[1]["corners"][0]) < 1:
        problems.append("the joint closed")
    return problems


def claim_path_ends_square(tool):
    """The first segment's start and the last one's end keep their own corners: square, half the
    Width from their keyframe."""
    scene = tool.scene("create")
    keys, width = keys_of(scene), scene["controls"]["Width"]
    s = tool.eval("create")["segments"]
    corners = [(c, keys[0]) for c in s[0]["corners"][0::2]] + \
        [(c, keys[-1]) for c in s[-1]["corners"][1::2]]
    return [f"an end corner lies {math.dist(c, k):.2f} px from its keyframe" for c, k in corners
            if abs(math.dist(c, k) - width / 2) > 0.01]


def claim_create_again(tool):
    """A second Create builds a whole rig right below the motion path layer, above the first, and
    renames the layer: only the new rig's expressions hold its name."""
    dump, _ = tool.build("create-twice")
    layers, start = rig_layers(dump)
    n = len(keys_of(tool.scene("create-twice")))
    names = [l["name"] for l in layers[start + 1:]]
    rig = [str(k) for k in range(n)] + [f"Segment {k + 1}" for k in range(n - 1)]
    problems = [] if names == rig + rig else [f"the layers below the motion path layer: {names}"]
    name = f'"{layers[start]["name"]}"'
    new_segment, old_segment = layers[start + 1 + n], layers[start + 3 * n]
    if not any(name in t for t in expressions(new_segment)):
        problems.append("the new rig's expressions do not hold the layer's name")
    if any(name in t for t in expressions(old_segment)):
        problems.append("the earlier rig's expressions still hold the layer's name")
    return problems


def side(a, b, p):
    return (b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0])


def claim_turn_vertical_folds(tool):
    """Where a turn passes through vertical, the joint is cut upright through its keyframe with
    its corners beyond twice the Width, and both segments lie on the same side of that cut."""
    scene = tool.scene("turn-vertical")
    keys, width = keys_of(scene), scene["controls"]["Width"]
    s = tool.eval("turn-vertical")["segments"]
    for k in range(len(s) - 1):
        upper, lower = s[k]["corners"][1], s[k]["corners"][3]
        if max(math.dist(upper, keys[k + 1]), math.dist(lower, keys[k + 1])) <= 2 * width:
            continue
        problems = [f"the joint at keyframe {k + 2} is not upright through it"
                    for c in (upper, lower) if abs(c[0] - keys[k + 1][0]) > 0.01]
        far = s[k]["corners"][0::2] + s[k + 1]["corners"][1::2]
        sides = {side(upper, lower, p) > 0 for p in far}
        if len(sides) != 1:
            problems.append(f"the segments at keyframe {k + 2} lie on either side of their joint")
        return problems
    return ["no joint reaches beyond twice the Width"]


def claim_banner_rest_works(tool):
    dump, status = tool.build("create", options=("--withhold-suite", "PF Effect Custom UI Suite:1"))
    _, _, segments = rig_parts(dump)
    return [] if status == 0 and segments else [f"without the banner's suite Create ended {status}"]


def claim_rename_back(tool):
    """Renamed back to the name Create gave it, the motion path layer leads the rig again."""
    s = tool.eval("after-rename-back")["segments"][0]["corners"]
    width = math.dist(s[0], s[2])
    want = tool.scene("after-rename-back")["press"][-1]["set"]["Width"]
    return [] if abs(width - want) < 0.01 else [f"the ribbon is {width:.2f} px, not {want}"]


def claim_path_too_long_example(tool):
    scene = tool.scene("message-path-too-long")
    keys = keys_of(scene)
    stretches = [round(math.dist(a, b)) for a, b in zip(keys, keys[1:])]
    factor = int(scene.get("controls", {}).get("Uprez Factor", "1"))
    message = tool.build("message-path-too-long")[0]["message"]
    current = int(re.search(r"Current: (\d+)", message).group(1))
    if stretches != [20000, 20000] or factor != 1 or current != 40000:
        return [f"stretches {stretches} at factor {factor}, Current: {current}"]
    return []


def claim_scene_keys(tool):
    """The scenes of two messages: one keyframe, and keyframes all at one place."""
    problems = []
    if len(keys_of(tool.scene("message-keyframes"))) >= 2:
        problems.append("message-keyframes has two keyframes or more")
    keys = keys_of(tool.scene("message-no-length"))
    if len(keys) < 2 or any(k != keys[0] for k in keys):
        problems.append("message-no-length's keyframes are not all at one place")
    return problems


def claim_width_follows(tool):
    """Width changed on the effect after Create: every segment layer is scaled to it across."""
    scene = tool.scene("after-width")
    want = next(a["set"]["Width"] for a in scene["press"] if isinstance(a, dict) and "set" in a)
    dump, _ = tool.build("after-width")
    height = {i["id"]: i["height"] for i in dump["items"] if "height" in i}
    _, _, segments = rig_parts(dump)
    source = {l["name"]: height[l["source"]] for l in segments}
    scales = [(v["name"], v["value"][1] * source[v["name"]] / 100)
              for v in tool.eval("after-width")["streams"]
              if v["stream"] == "scale" and v["name"] in source]
    problems = [] if len(scales) == len(segments) else [f"{len(scales)} scales evaluated"]
    return problems + [f"{n} is scaled to {w:.3f} px across, not {want}" for n, w in scales
                       if abs(w - want) > 1e-6]


def claim_linked_keeps_own(tool):
    """After the motion path layer is renamed, a linked option shows the segment's own value."""
    items = tool.build("after-rename")[0]["items"]
    layers = next(i for i in items if i["name"] == "Main")["layers"]
    own = {l["name"]: l["streams"]["ambient"]["value"] for l in layers
           if l["name"].startswith("Segment ")}
    shown = {v["name"]: v["value"] for v in tool.eval("after-rename")["streams"]
             if v["stream"] == "ambient"}
    return [] if shown == own else [f"Ambient shows {shown}, the segments' own {own}"]


def claim_renamed_reveal_stays(tool):
    """After the rename, moving a keyframe in time leaves the openings where they were."""
    return span_problems(tool, "after-rename-move-key", [(0, 1), (1, 2), (2, 3), (3, 4)])


def claim_stretches_straight(tool):
    """Each segment runs straight from its keyframe to the next, in time order."""
    keys = keys_of(tool.scene("create"))
    problems = []
    for k, segment in enumerate(tool.eval("create")["segments"]):
        for end, key in zip(ends(segment), keys[k:k + 2]):
            if math.dist(end, key) > 0.01:
                problems.append(f"{segment['name']} ends at {end}, not at keyframe {key}")
    return problems


def claim_joints_close(tool):
    """With a corner pin, each segment's end edge is the next one's start edge."""
    problems = []
    for name in ("joint-power-pin", "joint-corner-pin", "create"):
        s = tool.eval(name)["segments"]
        for a, b in zip(s, s[1:]):
            gap = max(math.dist(a["corners"][1], b["corners"][0]),
                      math.dist(a["corners"][3], b["corners"][2]))
            if gap > 0.01:
                problems.append(f"{name}: {a['name']} and {b['name']} meet {gap:.2f} px apart")
    return problems


def claim_helix_palette(tool):
    """Vitamin C on the helix's 39 segments: colours 2, 3 and 4 on none of them, most mixes."""
    five = solid_colors(tool.build("palette-strip")[0])
    helix = solid_colors(tool.build("helix", tool.example("helix"))[0])
    counts = [sum(close(c, f) for c in helix) for f in five]
    problems = [] if counts[1:4] == [0, 0, 0] else [f"colours 1 to 5 on {counts} segments"]
    if 2 * sum(counts) >= len(helix):
        problems.append(f"{sum(counts)} of {len(helix)} segments are palette colours")
    return problems


def claim_steep_example(tool):
    """The steep scene as the guide tells it: 0.86° off vertical, within 42 px flat, 2,000 px out
    with 0.01 px of depth on its last two keyframes."""
    angle, deep, flat, width = steep_rows(tool)[0]
    keys = keys_of(steep_scene(tool, None, flat=False))
    depths = [k[2] for k in keys]
    problems = []
    if round(angle, 2) != 0.86 or width != 60 or depths != [0, 0, 0.01, 0.01]:
        problems.append(f"the scene: {angle:.2f}°, {width} px, depths {depths}")
    if round(flat) > 42 or round(deep, -2) != 2000:
        problems.append(f"flat {flat:.1f} px, with depth {deep:.1f} px")
    return problems


def claim_ring(tool):
    keys = keys_of(tool.scene("closed-loop"))
    if len(keys) != 9 or keys[-1] != keys[0]:
        return [f"the ring has {len(keys)} keyframes, the last at {keys[-1]}"]
    return []


def claim_upright_depth_with_height(tool):
    """On a path that goes deeper as it goes down, every joint is cut upright through its
    keyframe."""
    keys = keys_of(tool.scene("depth-with-height"))
    segments = tool.eval("depth-with-height")["segments"]
    problems = []
    for k in range(1, len(keys) - 1):
        corners = segments[k - 1]["corners"][1::2] + segments[k]["corners"][0::2]
        off = max(abs(c[0] - keys[k][0]) for c in corners)
        if off > 0.01:
            problems.append(f"the joint at keyframe {k + 1} is not upright: a corner is "
                            f"{off:.2f} px beside it")
    return problems


LINKED = ("Width", "Light Transmission", "Ambient", "Diffuse", "Specular Intensity",
          "Specular Shininess", "Metal", "Reflection Intensity", "Reflection Sharpness",
          "Reflection Rolloff", "Transparency", "Transparency Rolloff", "Index of Refraction")


def claim_others_left_alone(tool):
    """Every control but the linked ones, changed after Create, leaves the rig as it was: its
    items, its layers' streams and effects, and what the composition shows."""
    scene = tool.scene("after-set-others")
    changed = scene["press"][-1]["set"]
    problems = [f"the scene changes the linked control {n}" for n in changed if n in LINKED]
    before, after = tool.build("create")[0], tool.build("after-set-others")[0]

    def rig(dump):
        _, points, segments = rig_parts(dump)
        items = [{k: v for k, v in i.items() if k != "layers"} for i in dump["items"]]
        return items, points + segments

    # The changes reached the effect, or the check would prove nothing.
    same = [n for n in changed
            if effect_param(rig_parts(before)[0], "KF Chainrig", n)["value"] ==
            effect_param(rig_parts(after)[0], "KF Chainrig", n)["value"]]
    if same:
        problems.append(f"the scene's change of {same} did not reach the effect")
    if rig(before) != rig(after):
        problems.append("the rig's items or layers changed")
    a, b = tool.eval("create")["segments"], tool.eval("after-set-others")["segments"]
    if [s["corners"] for s in a] != [s["corners"] for s in b] or \
            [s["shown"] for s in a] != [s["shown"] for s in b]:
        problems.append("the composition shows another rig")
    return problems


CLAIMS = {
    "others-left-alone": claim_others_left_alone,
    "upright-depth-with-height": claim_upright_depth_with_height,
    "stretches-straight": claim_stretches_straight,
    "joints-close": claim_joints_close,
    "helix-palette": claim_helix_palette,
    "steep-example": claim_steep_example,
    "ring": claim_ring,
    "path-too-long-example": claim_path_too_long_example,
    "scene-keys": claim_scene_keys,
    "width-follows": claim_width_follows,
    "linked-keeps-own": claim_linked_keeps_own,
    "renamed-reveal-stays": claim_renamed_reveal_stays,
    "path-layer-renamed": claim_path_layer_renamed,
    "points-at-keys": claim_points_at_keys,
    "segment-layers": claim_segment_layers,
    "one-undo-step": claim_one_undo_step,
    "warning-changes-nothing": claim_warning_changes_nothing,
    "chainrig-folder": claim_chainrig_folder,
    "elements-name": claim_elements_name,
    "precomp-size": claim_precomp_size,
    "uprez-looks-same": claim_uprez_looks_same,
    "controls-not-keyframed": claim_controls_not_keyframed,
    "controls-shown": claim_controls_shown,
    "theme-single": claim_theme_single,
    "theme-gradient": claim_theme_gradient,
    "theme-hue-shift": claim_theme_hue_shift,
    "theme-random-new": claim_theme_random_new,
    "theme-chosen-once": claim_theme_chosen_once,
    "color-alpha-unused": claim_color_alpha_unused,
    "palette-mixes": claim_palette_mixes,
    "reveal-opens": claim_reveal_opens,
    "reveal-follows-moved-key": claim_reveal_follows_moved_key,
    "ease-in-out-linear": claim_ease_in_out_linear,
    "motion-blur-solids": claim_motion_blur_solids,
    "limit-counts-uprez": claim_limit_counts_uprez,
    "joints-alike": claim_joints_alike,
    "no-pin-no-joint": claim_no_pin_no_joint,
    "path-ends-square": claim_path_ends_square,
    "create-again": claim_create_again,
    "turn-vertical-folds": claim_turn_vertical_folds,
    "banner-rest-works": claim_banner_rest_works,
    "rename-back": claim_rename_back,
    "closed-no-joint": claim_closed_no_joint,
    "closed-left-joint": claim_closed_left_joint,
    "palette-near-black": claim_palette_near_black,
    "steep-reach": claim_steep_reach,
    "steep-flat-clean": claim_steep_flat_clean,
    "steep-upright-cut": claim_steep_upright_cut,
    "steep-flare": claim_steep_flare,
    "same-place-builds": claim_same_place_builds,
    "same-place-fails": claim_same_place_fails,
    "same-place-open-joint": claim_same_place_open_joint,
    "none-hidden-before-first-key": claim_none_hidden_before_first_key,
    "none-whole-from-first-key": claim_none_whole_from_first_key,
    "segments-start-at-first-key": claim_segments_start_at_first_key,
    "points-take-parent": claim_points_take_parent,
    "parented-rig-where-seen": claim_parented_rig_where_seen,
    "comp-name-rule": claim_comp_name_rule,
    "comp-name-example": claim_comp_name_example,
}


def problems(tool, cited):
    """What the claims cited in the guide find wrong, and the markers that name no claim."""
    found = [f"the guide cites the check {n!r}, which does not exist"
             for n in sorted(cited - set(CLAIMS))]
    found += [f"the check {n!r} is cited nowhere in the guide" for n in sorted(set(CLAIMS) - cited)]
    for name in sorted(cited & set(CLAIMS)):
        try:
            found += [f"{name}: {p}" for p in CLAIMS[name](tool)]
        except (RuntimeError, ValueError, KeyError, StopIteration, IndexError) as e:
            found.append(f"{name}: {e!r}")
    return found
