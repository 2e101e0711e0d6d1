"""The guide's claims about the joints: how they close, where a change of depth or a turn
through vertical cuts them upright, and the rigs that leave them open."""
import math

from guide_tool import failures, farthest_corner, keys_of, path_layer, rig_parts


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


def off_upright(segments, keys, k):
    """How far, across, the corners of the joint at 0-based keyframe k lie from the keyframe."""
    corners = segments[k - 1]["corners"][1::2] + segments[k]["corners"][0::2]
    return max(abs(c[0] - keys[k][0]) for c in corners)


def claim_steep_upright_cut(tool):
    """With depth, both joints of the stretch that changes depth are cut along an upright line
    through their keyframe: the corners there share the keyframe's x."""
    problems = []
    for angle in STEEP_ANGLES:
        scene, segments = steep_rig(tool, angle, flat=False)
        keys = keys_of(scene)
        for joint in (1, 2):  # the keyframes at the ends of the middle stretch
            off = off_upright(segments, keys, joint)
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


def claim_upright_depth_with_height(tool):
    """On a path that goes deeper as it goes down, every joint is cut upright through its
    keyframe."""
    keys = keys_of(tool.scene("depth-with-height"))
    segments = tool.eval("depth-with-height")["segments"]
    problems = []
    for k in range(1, len(keys) - 1):
        off = off_upright(segments, keys, k)
        if off > 0.01:
            problems.append(f"the joint at keyframe {k + 1} is not upright: a corner is "
                            f"{off:.2f} px beside it")
    return problems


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


def claim_ring(tool):
    keys = keys_of(tool.scene("closed-loop"))
    if len(keys) != 9 or keys[-1] != keys[0]:
        return [f"the ring has {len(keys)} keyframes, the last at {keys[-1]}"]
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
