"""The guide's prose claims, each held by a scene under docs/scenes and what the tool makes of it.

A sentence of docs/guide.md that the tool can show carries `<!-- checked: NAME -->`, and NAME is a
row of CLAIMS below: a function that runs the tool on its scene and returns what it found wrong,
in words. A sentence no scene can show (installing, moving a layer by hand) carries
`<!-- not checked: why -->` instead. guide-facts.py fails when a marker names no claim, a claim is
cited nowhere, or a claim finds the tool saying something else.
"""
import math

from guide_tool import (ends, failures, farthest_corner, keys_of, path_layer, rig_comp,
                        rig_layers)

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


CLAIMS = {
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
    found = [f"the guide cites the check {n!r}, which does not exist" for n in sorted(cited - set(CLAIMS))]
    found += [f"the check {n!r} is cited nowhere in the guide" for n in sorted(set(CLAIMS) - cited)]
    for name in sorted(cited & set(CLAIMS)):
        try:
            found += [f"{name}: {p}" for p in CLAIMS[name](tool)]
        except (RuntimeError, ValueError, KeyError, StopIteration, IndexError) as e:
            found.append(f"{name}: {e!r}")
    return found
