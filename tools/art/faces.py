#!/usr/bin/env python3
"""Draws the animals' living faces: open eyes, blinks, glances and the happy smile.

The eyes belong to the face clip alone: the animal's drawing under it has skin where the eyes
are, so a blink shows the real skin, fur patch and shading below, not an oval painted over the
eye. The kitten on the wardrobe uses a copy of the shared kitten drawing without eyes
(KittenModelSeated), made here from KittenModel so the two never drift apart.

    python3 tools/art/faces.py            # rewrites the faces and the drawings under them
    python3 tools/art/faces.py --check    # exits 1 when a file would change
"""

import copy
import json
import sys
from pathlib import Path

from artfiles import write_or_check

ROOT = Path(__file__).resolve().parents[2] / "assets" / "symbols"
FACES = "level2/faces.json"

# eyes: centres (x, y) of the two eyes, radii, outline colour and width, pupil radius and colour,
# pupil offset, highlight radius. blinks/glances: frame spans of the face's 186-frame loop.
# base: where the drawing under the face lies, as (file, class, child indices).
ANIMALS = [
    {"class": "LvFacePuppy", "eyes": [(600, 206), (680, 206)], "r": (25, 30), "line": "#3a2414", "w": 4,
     "pupil": (17, "#2b1a10"), "look": (3, 5), "hi": 7, "blinks": [(40, 43), (118, 121)], "left": (70, 92), "right": (96, 108),
     "mouth": (640, 280, 20, 30), "base": [("level1/scene.json", "L1Scene", None)]},
    {"class": "LvFaceKitten", "eyes": [(-27, -50), (27, -50)], "r": (17, 20), "line": "#6b3a0c", "w": 3.5,
     "pupil": (11.6, "#2d3320"), "look": (2, 3), "hi": 5.1, "blinks": [(57, 60), (135, 138)], "left": (87, 109), "right": (113, 125),
     "mouth": (0, -8, 12, 18), "base": [("level2/faces.json", "KittenModelSeated", None)]},
    {"class": "LvFacePiglet", "eyes": [(-27, -56), (27, -56)], "r": (15, 18), "line": "#8a2c4c", "w": 2.1,
     "pupil": (10.2, "#3a1424"), "look": (2, 3), "hi": 4.5, "blinks": [(49, 52), (127, 130)], "left": (79, 101), "right": (105, 117),
     "mouth": (0, 11, 12, 18), "base": [("level3/scene.json", "L3Piglet", None)]},
    {"class": "LvFaceDuckling", "eyes": [(-24, -54), (24, -54)], "r": (15, 18), "line": "#8a5e00", "w": 3.5,
     "pupil": (10.2, "#2b2210"), "look": (2, 3), "hi": 4.5, "blinks": [(65, 68), (143, 146)], "left": (95, 117), "right": (121, 133),
     "mouth": (0, -19, 16, 24), "base": [("level4/scene.json", "L4DuckSeat", None)]},
]

FRAMES = 186
SMILE = (151, 186)


def n(v):
    return round(v, 2)


def open_eyes(a, dx):
    """Both eyes open, the pupils moved dx (a glance) from where they rest."""
    rx, ry = a["r"]
    pr, pc = a["pupil"]
    lx, ly = a["look"]
    prims = []
    for (x, y) in a["eyes"]:
        px, py = x + lx + dx, y + ly
        prims += [{"ellipse": [x, y, rx, ry], "fill": "#ffffff", "stroke": a["line"], "width": a["w"]},
                  {"circle": [n(px), n(py), pr], "fill": pc},
                  {"circle": [n(px - pr * 0.42), n(py - pr * 0.55), a["hi"]], "fill": "#ffffff"},
                  {"circle": [n(px + pr * 0.3), n(py + pr * 0.3), n(a["hi"] * 0.42)], "fill": "#ffffff"}]
    return prims


def closed_eyes(a):
    """A blink: the lid's lash line with two short lashes, over the skin of the drawing."""
    rx, ry = a["r"]
    w = a["w"] * 1.3
    prims = []
    for (x, y) in a["eyes"]:
        y0 = y + ry * 0.1
        prims.append({"path": f"M {n(x - rx)} {n(y0)} Q {n(x)} {n(y0 + ry * 0.75)} {n(x + rx)} {n(y0)}", "stroke": a["line"], "width": n(w)})
        prims.append({"path": f"M {n(x - rx * 0.55)} {n(y0 + ry * 0.3)} L {n(x - rx * 0.75)} {n(y0 + ry * 0.6)} "
                              f"M {n(x + rx * 0.55)} {n(y0 + ry * 0.3)} L {n(x + rx * 0.75)} {n(y0 + ry * 0.6)}",
                      "stroke": a["line"], "width": n(a["w"] * 0.8)})
    return prims


def happy_eyes(a):
    rx, ry = a["r"]
    prims = []
    for (x, y) in a["eyes"]:
        prims.append({"path": f"M {n(x - rx)} {n(y + ry * 0.3)} Q {n(x)} {n(y - ry * 0.9)} {n(x + rx)} {n(y + ry * 0.3)}",
                      "stroke": a["line"], "width": n(a["w"] * 1.6)})
    mx, my, hw, depth = a["mouth"]
    prims.append({"path": f"M {n(mx - hw)} {n(my)} Q {n(mx)} {n(my + hw * 0.35)} {n(mx + hw)} {n(my)} Q {n(mx)} {n(my + depth)} {n(mx - hw)} {n(my)} Z",
                  "fill": "#b8344f", "stroke": a["line"], "width": 2})
    prims.append({"ellipse": [n(mx), n(my + depth * 0.57), n(hw * 0.45), n(hw * 0.28)], "fill": "#ff8fa8"})
    return prims


def face_class(a):
    spans = sorted([(s, e, "blink") for s, e in a["blinks"]] + [(*a["left"], "left"), (*a["right"], "right"), (*SMILE, "smile")])
    children = []
    frame = 1
    rx = a["r"][0]
    for s, e, what in spans:
        if s > frame:
            children.append({"shape": open_eyes(a, 0), "frames": [frame, s - 1]})
        shape = {"blink": closed_eyes(a), "left": open_eyes(a, -rx * 0.38), "right": open_eyes(a, rx * 0.3), "smile": happy_eyes(a)}[what]
        children.append({"shape": shape, "frames": [s, e]})
        frame = e + 1
    return {"class": a["class"], "frames": FRAMES, "labels": {"look": 1, "smile": SMILE[0]}, "children": children,
            "cues": {str(SMILE[0] - 1): {"goto": "look", "play": True}, str(FRAMES): {"goto": "look", "play": True}}}


def inside(p, a, x, y):
    rx, ry = a["r"]
    return ((p[0] - x) / rx) ** 2 + ((p[1] - y) / ry) ** 2 <= 1.0


def without_eyes(shape, a):
    """The drawing's primitives less the eyes: each eye's white and everything centred in it."""
    out = []
    for prim in shape:
        centre = prim.get("ellipse", prim.get("circle"))
        if centre and any(inside(centre[:2], a, x, y) and (("circle" in prim) or (prim["ellipse"][2:] == list(a["r"])))
                          for (x, y) in a["eyes"]):
            continue
        out.append(prim)
    return out


def load(docs, file):
    if file not in docs:
        path = ROOT / file
        text = path.read_text()
        docs[file] = (path, text, json.loads(text))
    return docs[file][2]


def find(doc, name):
    for cls in doc["classes"]:
        if cls["class"] == name:
            return cls
    return None


def main():
    docs = {}
    faces = load(docs, FACES)
    # The seated kitten: the shared drawing, eyes left to its face.
    kitten = copy.deepcopy(find(load(docs, "shell/models.json"), "KittenModel"))
    kitten["class"] = "KittenModelSeated"
    # Its face is the level's (the shell's face clip, made by shell_faces.py, stays behind).
    kitten["children"] = [c for c in kitten["children"] if c.get("name") != "face"]
    old = find(faces, "KittenModelSeated")
    if old:
        faces["classes"].remove(old)
    faces["classes"].append(kitten)
    basket = find(load(docs, "level2/room.json"), "L2KittenBasket")
    for child in basket["children"]:
        if child.get("clip") in ("KittenModel", "KittenModelSeated"):
            child["clip"] = "KittenModelSeated"

    for a in ANIMALS:
        index = next(i for i, c in enumerate(faces["classes"]) if c["class"] == a["class"])
        faces["classes"][index] = face_class(a)
        for file, cls_name, _ in a["base"]:
            cls = find(load(docs, file), cls_name)
            for child in cls["children"]:
                if isinstance(child.get("shape"), list):
                    child["shape"] = without_eyes(child["shape"], a)

    # shell/models.json is read only: the shared kitten keeps its eyes.
    write_or_check([(file, path, json.dumps(doc, indent=1) + "\n")
                    for file, (path, text, doc) in sorted(docs.items()) if file != "shell/models.json"])


if __name__ == "__main__":
    main()
