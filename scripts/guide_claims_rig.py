"""The guide's claims about what Create builds and where, its messages, and what the rig does
after Create."""
import math
import re

from guide_tool import (TAG, effect_param, ends, expressions, keys_of, path_layer, rig_comp,
                        rig_layers, rig_parts, span_problems)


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
