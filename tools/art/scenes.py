#!/usr/bin/env python3
"""Places and names things in the level scenes: what the game pokes, moves or looks up by name.

- names the drawings that answer a tap (windows, heads, the duck, the bucket, the car ...), and
  gives the street sign and the car's parts children of their own so they can move alone;
- the kitten sits up out of a bigger basket; the open chest lid hangs from hinges on the box;
- level 4's sun stands clear of the tool panel;
- level 3's bathroom gets a mirror, a shelf of bottles and soap, a towel on a hook and slippers;
- the animal on each finale card is named, so it can dance there.

Every change is made so that running the script again changes nothing.

    python3 tools/art/scenes.py            # rewrites the scene files
    python3 tools/art/scenes.py --check    # exits 1 when a file would change
"""

import json
import sys
from pathlib import Path

from artfiles import write_or_check

ROOT = Path(__file__).resolve().parents[2] / "assets" / "symbols"
INK = "#3b2a4a"


def find(doc, name):
    return next(c for c in doc["classes"] if c["class"] == name)


def named(cls, index, name, first):
    """Names the child at `index`, after checking it is the drawing meant (its first primitive)."""
    child = cls["children"][index]
    if child.get("name") not in (None, name):
        sys.exit(f"{cls['class']}: child {index} is named {child.get('name')}, not {name}")
    key, value = first
    if "shape" not in child or child["shape"][0].get(key) != value:
        sys.exit(f"{cls['class']}: child {index} is not the drawing expected for {name}")
    child["name"] = name


def split(cls, name, source_index, take, after=None):
    """Moves the primitives `take` (indices) of a drawing into a new child called `name`, placed
    right after the source (already done: nothing)."""
    if any(c.get("name") == name for c in cls["children"]):
        return
    source = cls["children"][source_index]
    moved = [p for i, p in enumerate(source["shape"]) if i in take]
    source["shape"] = [p for i, p in enumerate(source["shape"]) if i not in take]
    child = {"name": name, "shape": moved}
    for key in ("frames",):
        if key in source:
            child[key] = source[key]
    cls["children"].insert(source_index + 1, child)


def level1(docs):
    scene = find(docs["level1/scene.json"], "L1Scene")
    named(scene, 1, "window", ("circle", [960, 170, 74]))
    named(scene, 2, "shelves", ("rect", [24, 254, 290, 18]))
    named(scene, 5, "tail", ("path", scene["children"][5]["shape"][0]["path"]))
    named(scene, 6, "body", ("ellipse", [640, 420, 185, 130]))
    named(scene, 9, "ears", ("path", scene["children"][9]["shape"][0]["path"]))
    named(scene, 10, "head", ("circle", [640, 226, 104]))


def level2(docs):
    doc = docs["level2/room.json"]
    room = find(doc, "L2Room")
    named(room, 1, "window", ("rect", [350, 60, 240, 220]))
    named(room, 2, "pictures", ("path", "M 690 106 L 700 90 L 710 106"))
    kitten = next(c for c in room["children"] if c.get("name") == "kitten")
    kitten.update({"x": 240, "y": 122, "scaleX": 1.2, "scaleY": 1.2})
    basket = find(doc, "L2KittenBasket")
    for child in basket["children"]:
        if child.get("clip") in ("KittenModelSeated", "LvFaceKitten"):
            child.update({"y": -34, "scaleX": 0.5, "scaleY": 0.5})
    lid = find(doc, "L2ChestLid")["children"][0]
    hinges = [{"rect": [900, 500, 18, 52], "r": 5, "fill": "#8a4a14", "stroke": INK, "width": 4},
              {"rect": [1102, 500, 18, 52], "r": 5, "fill": "#8a4a14", "stroke": INK, "width": 4}]
    shape = [p for p in lid["shape"] if p not in hinges]
    if shape[0].get("path", "").startswith("M 896 508"):
        shape[0]["path"] = "M 896 512 L 904 404 L 1116 404 L 1124 512 Z"
    lid["shape"] = hinges + shape


def bathroom_decor():
    shelf = [
        {"rect": [36, 300, 260, 14], "r": 6, "fill": {"linear": [0, 300, 0, 314], "stops": [[0, "#e0a060"], [1, "#b06a2a"]]}, "stroke": INK, "width": 4},
        {"path": "M 70 314 L 84 344 M 262 314 L 248 344", "stroke": INK, "width": 5},
        {"path": "M 62 298 L 62 246 Q 62 236 72 236 L 76 236 L 76 222 L 96 222 L 96 236 L 100 236 Q 110 236 110 246 L 110 298 Z",
         "fill": {"linear": [62, 0, 110, 0], "stops": [[0, "#ff8fbf"], [1, "#e85a9a"]]}, "stroke": INK, "width": 4},
        {"rect": [70, 258, 32, 22], "r": 5, "fill": "#ffffff", "opacity": 0.85},
        {"path": "M 126 298 L 126 262 Q 126 250 140 250 L 144 250 L 144 240 L 160 240 L 160 250 L 164 250 Q 178 250 178 262 L 178 298 Z",
         "fill": {"linear": [126, 0, 178, 0], "stops": [[0, "#8fe3a0"], [1, "#3fbf6a"]]}, "stroke": INK, "width": 4},
        {"circle": [152, 274, 9], "fill": "#ffffff", "opacity": 0.85},
        {"rect": [192, 276, 44, 22], "r": 9, "fill": {"linear": [0, 276, 0, 298], "stops": [[0, "#fff2a8"], [1, "#ffd23f"]]}, "stroke": INK, "width": 4},
        {"circle": [206, 268, 7], "fill": "#ffffff", "stroke": "#8fd3ff", "width": 2},
        {"circle": [220, 262, 5], "fill": "#ffffff", "stroke": "#8fd3ff", "width": 2},
        {"rect": [244, 270, 44, 12], "r": 4, "fill": "#8fd6ff", "stroke": INK, "width": 3},
        {"rect": [240, 282, 52, 16], "r": 4, "fill": "#ffb35a", "stroke": INK, "width": 3},
    ]
    mirror = [
        {"circle": [176, 160, 52], "fill": {"linear": [0, 108, 0, 212], "stops": [[0, "#e0a060"], [1, "#b06a2a"]]}, "stroke": INK, "width": 5},
        {"circle": [176, 160, 40], "fill": {"linear": [140, 120, 210, 200], "stops": [[0, "#e8f7ff"], [1, "#a8dcff"]]}, "stroke": INK, "width": 3},
        {"path": "M 152 146 L 170 128 M 160 164 L 190 134", "stroke": "#ffffff", "width": 5, "opacity": 0.9},
    ]
    towel = [
        {"circle": [1096, 150, 7], "fill": "#c9c2d6", "stroke": INK, "width": 3},
        {"path": "M 1062 158 L 1130 158 L 1134 330 Q 1098 342 1058 330 Z", "fill": "#8fd6ff", "stroke": INK, "width": 5},
        {"path": "M 1060 280 L 1132 280 M 1060 296 L 1133 296", "stroke": "#ffffff", "width": 6},
        {"path": "M 1086 158 Q 1096 140 1106 158", "stroke": INK, "width": 4},
    ]
    slippers = [
        {"ellipse": [96, 712, 34, 16], "fill": "#ff8fbf", "stroke": INK, "width": 4},
        {"path": "M 70 708 Q 86 690 104 704", "stroke": "#ffffff", "width": 8},
        {"ellipse": [176, 722, 34, 16], "fill": "#ff8fbf", "stroke": INK, "width": 4},
        {"path": "M 150 718 Q 166 700 184 714", "stroke": "#ffffff", "width": 8},
    ]
    return [("shelf", shelf), ("mirror", mirror), ("towel", towel), ("slippers", slippers)]


def level3(docs):
    scene = find(docs["level3/scene.json"], "L3Scene")
    scene["children"] = [c for c in scene["children"] if c.get("name") not in ("decor", "shelf", "mirror", "towel", "slippers")]
    for i, (name, shape) in enumerate(bathroom_decor()):
        scene["children"].insert(1 + i, {"name": name, "shape": shape})
    base = 1 + len(bathroom_decor())
    named(scene, base, "window", ("circle", [930, 190, 104]))
    named(scene, base + 1, "bucket", ("ellipse", [170, 640, 150, 30]))
    named(scene, base + 2, "duck", ("ellipse", [236, 456, 26, 16]))
    root = find(docs["shell/root.json"], "GameRoot")
    for child in root["children"]:
        if child.get("clip") == "L3Scene":
            child["name"] = "bath"


def level4(docs):
    scene = find(docs["level4/scene.json"], "L4Scene")
    sky = scene["children"][0]["shape"]
    sun = next(p for p in sky if "circle" in p and p["circle"][2] in (54, 58))
    sun["circle"] = [890, 140, 54]
    sun["fill"]["radial"] = [878, 128, 60]
    # The bus-stop sign: its post, board and bubbles.
    split(scene, "sign", 0, {i for i, p in enumerate(sky) if p.get("rect") in ([122, 330, 16, 200], [52, 260, 156, 80])
                             or p.get("circle") in ([92, 300, 16], [130, 290, 20], [168, 302, 14])})
    body = next(i for i, c in enumerate(scene["children"]) if c.get("shape") and c["shape"][0].get("ellipse") == [600, 612, 380, 26])
    named(scene, body, "car", ("ellipse", [600, 612, 380, 26]))
    named(scene, body + 1, "wheels", ("circle", [410, 566, 60]))
    root = find(docs["shell/root.json"], "GameRoot")
    for child in root["children"]:
        if child.get("clip") == "L4Scene":
            child["name"] = "street"


def finales(docs):
    """The animal on each finale card, which dances there."""
    for level, index, first in ((1, 3, ("path", "M -420 560 C -430 440 -110 440 -120 560 Z")),
                                (2, 6, ("path", "M -50 96 C -112 94 -112 30 -84 18")),
                                (3, 2, ("path", "M 56 66 C 86 56 98 84 80 92 C 66 98 64 78 78 76")),
                                (4, 3, ("ellipse", [-26, 116, 24, 10]))):
        card = find(docs[f"level{level}/finale.json"], f"L{level}FinalModel")
        named(card, index, "animal", first)


FILES = ["level1/scene.json", "level2/room.json", "level3/scene.json", "level4/scene.json", "shell/root.json",
         "level1/finale.json", "level2/finale.json", "level3/finale.json", "level4/finale.json"]


def main():
    texts = {f: (ROOT / f).read_text() for f in FILES}
    docs = {f: json.loads(t) for f, t in texts.items()}
    level1(docs)
    level2(docs)
    level3(docs)
    level4(docs)
    finales(docs)
    outputs = []
    for f in FILES:
        out = json.dumps(docs[f], indent=1) + "\n"
        if f == "shell/root.json":
            # The root's file is laid out by hand, one child a line: only the names change there.
            out = texts[f]
            for clip, name in (("L3Scene", "bath"), ("L4Scene", "street")):
                out = out.replace(f'{{"clip": "{clip}", "frames"', f'{{"name": "{name}", "clip": "{clip}", "frames"')
        outputs.append((f, ROOT / f, out))
    write_or_check(outputs)


if __name__ == "__main__":
    main()
