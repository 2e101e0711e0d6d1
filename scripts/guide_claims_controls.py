"""The guide's claims about the controls: which show, the colour themes and palettes, the reveal,
Motion Blur and the Uprez Factor."""
import colorsys
import math

from guide_tool import (close, effect_param, path_layer, picture, rig_parts, shown_at, slug,
                        solid_colors, span_problems)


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


def palettes(tool):
    items = next(c["items"] for c in tool.params() if c["name"] == "Color Theme")
    return items[items.index("(-") + 1:]


def palette_strip(tool, palette):
    """The five colours of the palette's strip, in order."""
    scene = tool.scene("palette-strip")
    scene["controls"]["Color Theme"] = palette
    dump, _ = tool.build("palette-" + slug(palette), scene)
    return [[round(c) for c in color] for color in solid_colors(dump)]


# The mid grey the palettes are drawn on, and the palette colours the guide names as near-black:
# (palette, colour from 1).
BACKDROP = (128, 128, 128)
NEAR_BLACK = (("1944 Mustang", 1), ("Oddend", 1), ("Sea Wolf", 4), ("Sea Wolf", 5),
              ("Zen and Tea", 1))


def claim_palette_near_black(tool):
    """Each is near black, and stands on the grey by at least a quarter of the scale."""
    problems = []
    for palette, k in NEAR_BLACK:
        color = palette_strip(tool, palette)[k - 1]
        if max(color) > 64:
            problems.append(f"{palette}'s colour {k} is {color}, not near black")
        _, _, rows = picture("palette-" + slug(palette))
        backdrop = rows[30][10]
        if max(abs(a - b) for a, b in zip(color, backdrop)) < 64:
            problems.append(f"{palette}'s colour {k}, {color}, on a backdrop of {list(backdrop)}")
    return problems


def strip_problems(name, colors, rows):
    """The strip scene's segments, 60 px long on a 44 px ribbon from x 30 at y 50 in a 360 x 80
    composition, drawn 1.5 times as large: each swatch, but for a pixel at its edges, shows its
    colour alone, and the frame around them the backdrop."""
    problems = []
    for k, color in enumerate(colors):
        x0, x1 = round(1.5 * (30 + 60 * k)) + 2, round(1.5 * (90 + 60 * k)) - 2
        y0, y1 = round(1.5 * (50 - 22)) + 2, round(1.5 * (50 + 22)) - 2
        covered = sum(1 for y in range(y0, y1) for x in range(x0, x1)
                      if not close(rows[y][x], color, 1))
        if covered:
            problems.append(f"{name}: {covered} pixels of colour {k + 1}'s swatch are not "
                            f"{color}")
    frame = [rows[y][x] for y in (25, 115) for x in range(10, 530)]
    if any(not close(p, BACKDROP, 1) for p in frame):
        problems.append(f"{name}: the frame around the swatches is not {list(BACKDROP)}")
    return problems


def claim_palette_pictures(tool):
    """Every palette's strip: its swatches uncovered, on the grey."""
    problems = []
    for palette in palettes(tool):
        name = "palette-" + slug(palette)
        problems += strip_problems(name, palette_strip(tool, palette), picture(name)[2])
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


def claim_reveal_opens(tool):
    times = [k["time"] for k in path_layer(tool.scene("reveal-linear"))["position"]["keys"]]
    return span_problems(tool, "reveal-linear", list(zip(times, times[1:])))


def claim_reveal_follows_moved_key(tool):
    """After the third keyframe moves from 2 s to 2.5 s, Segment 2 opens over 1 s to 2.5 s and
    Segment 3 over 2.5 s to 3 s."""
    return span_problems(tool, "after-move-key", [(0, 1), (1, 2.5), (2.5, 3), (3, 4)])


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


def claim_uprez_looks_same(tool):
    a = tool.eval("uprez-1")["segments"]
    b = tool.eval("uprez-4")["segments"]
    off = max(math.dist(p, q) for s, t in zip(a, b) for p, q in zip(s["corners"], t["corners"]))
    return [] if off < 0.01 else [f"Uprez Factor 4 moves a corner {off:.3f} px"]
