#!/usr/bin/env python3
"""Gives the shell's four animals living faces: open eyes, a blink and three glances.

The eyes leave the animals' drawings (assets/symbols/shell/models.json) for a child clip "face"
of their own (ShellFace* in assets/symbols/shell/faces.json), so a blink shows the skin, fur
patch and shading of the drawing below, and a blink or glance redraws the eyes alone. Frame 1
draws the eyes exactly as the drawings had them. The animals the shell pages bring to life are
named: the preloader's scene and its animals, and the animal on each level button.

    python3 tools/art/shell_faces.py            # rewrites the files
    python3 tools/art/shell_faces.py --check    # exits 1 when a file would change
"""

import json
from pathlib import Path

from artfiles import write_or_check

SYMBOLS = Path(__file__).resolve().parents[2] / "assets" / "symbols"
MODELS = "shell/models.json"
FACES = "shell/faces.json"

# Per animal: outline colour and width, the eye whites (centre, radii), the pupil's radius and
# colour and its place in the eye at rest, and the two highlights (offset from the pupil, radius).
ANIMALS = [
    {"model": "PuppyModel", "face": "ShellFacePuppy", "line": "#3a2414", "w": 3.5,
     "eyes": [(-25, -50), (25, -50)], "r": (16, 19), "pupil": (10.9, "#2b1a10"), "rest": (2, 3),
     "hi": [((-4.5, -6.4), 4.8), ((3.5, 2.7), 2.1)]},
    {"model": "KittenModel", "face": "ShellFaceKitten", "line": "#6b3a0c", "w": 3.5,
     "eyes": [(-27, -50), (27, -50)], "r": (17, 20), "pupil": (11.6, "#2d3320"), "rest": (2, 3),
     "hi": [((-4.8, -6.6), 5.1), ((3.7, 3), 2.2)]},
    {"model": "PigletModel", "face": "ShellFacePiglet", "line": "#8a2c4c", "w": 3.5,
     "eyes": [(-27, -56), (27, -56)], "r": (15, 18), "pupil": (10.2, "#3a1424"), "rest": (2, 3),
     "hi": [((-4.2, -6.2), 4.5), ((3.3, 2.4), 2)]},
    {"model": "DucklingModel", "face": "ShellFaceDuckling", "line": "#8a5e00", "w": 3.5,
     "eyes": [(-24, -54), (24, -54)], "r": (15, 18), "pupil": (10.2, "#2b2210"), "rest": (2, 3),
     "hi": [((-4.2, -6.2), 4.5), ((3.3, 2.4), 2)]},
]

# Frames of a face, in order; the game picks them (it stops on each).
LOOKS = ["open", "blink", "left", "right", "up"]


def n(v):
    v = round(v, 2)
    return int(v) if v == int(v) else v


def eye(a, x, y, at):
    """One open eye, its pupil centred `at` (an offset from the eye's centre)."""
    rx, ry = a["r"]
    pr, pc = a["pupil"]
    px, py = x + at[0], y + at[1]
    prims = [{"ellipse": [x, y, rx, ry], "fill": "#ffffff", "stroke": a["line"], "width": a["w"]},
             {"circle": [n(px), n(py), pr], "fill": pc}]
    prims += [{"circle": [n(px + dx), n(py + dy), r], "fill": "#ffffff"} for (dx, dy), r in a["hi"]]
    return prims


def glance(a, where):
    """Where the pupils look: as far as the eye's white lets them (the pupil meets the outline)."""
    rx, ry = a["r"]
    pr = a["pupil"][0]
    room_x, room_y = rx - a["w"] / 2 - pr, ry - a["w"] / 2 - pr
    return {"open": a["rest"], "left": (-0.92 * room_x, 0.3 * room_y), "right": (0.92 * room_x, -0.4 * room_y),
            "up": (0.3 * room_x, -0.92 * room_y)}[where]


def open_eyes(a, where="open"):
    at = glance(a, where)
    return [p for (x, y) in a["eyes"] for p in eye(a, x, y, at)]


def closed_eyes(a):
    """The lids shut: a soft lash line curving down, two short lashes at its outer end, and a
    little lid of the eye's outline colour above it, as the levels' faces blink."""
    rx, ry = a["r"]
    prims = []
    for side, (x, y) in zip((-1, 1), a["eyes"]):
        y0 = y + ry * 0.1
        prims.append({"path": f"M {n(x - rx)} {n(y0)} Q {n(x)} {n(y0 + ry * 0.75)} {n(x + rx)} {n(y0)}",
                      "stroke": a["line"], "width": n(a["w"] * 1.3)})
        ox = x + side * rx  # the outer corner
        prims.append({"path": f"M {n(ox - side * rx * 0.1)} {n(y0 + ry * 0.05)} L {n(ox + side * rx * 0.28)} {n(y0 - ry * 0.2)} "
                              f"M {n(ox - side * rx * 0.35)} {n(y0 + ry * 0.3)} L {n(ox - side * rx * 0.05)} {n(y0 + ry * 0.55)}",
                      "stroke": a["line"], "width": n(a["w"] * 0.8)})
    return prims


def face_class(a):
    shapes = {"open": open_eyes(a), "blink": closed_eyes(a)}
    for where in ("left", "right", "up"):
        shapes[where] = open_eyes(a, where)
    children = [{"shape": shapes[look], "frames": i + 1} for i, look in enumerate(LOOKS)]
    return {"class": a["face"], "frames": len(LOOKS), "labels": {look: i + 1 for i, look in enumerate(LOOKS)},
            "children": children, "cues": {"1": "stop"}}


def without_eyes(model, a):
    """The animal's drawing less its eyes, and the face clip right above the drawing."""
    eyes = open_eyes(a)
    drawing = model["children"][0]
    drawing["shape"] = [p for p in drawing["shape"] if p not in eyes]
    if not any(c.get("name") == "face" for c in model["children"]):
        model["children"].insert(1, {"name": "face", "clip": a["face"]})


def laid_out(value, indent=0):
    """JSON laid out as the hand-made symbol files are: whatever fits a line stays on one."""
    flat = json.dumps(value)
    if indent + len(flat) <= 150 or not isinstance(value, (dict, list)) or not value:
        return flat
    pad = " " * (indent + 2)
    if isinstance(value, dict):
        items = [f"{pad}{json.dumps(k)}: {laid_out(v, indent + 2)}" for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"
    return "[\n" + ",\n".join(pad + laid_out(v, indent + 2) for v in value) + "\n" + " " * indent + "]"


def named_in_text(text, replacements):
    """Names children in a file laid out by hand, one child a line (already named: unchanged)."""
    for old, new in replacements:
        if new not in text:
            if old not in text:
                raise SystemExit(f"no '{old}' to name")
            text = text.replace(old, new)
    return text


def main():
    models_path = SYMBOLS / MODELS
    models = json.loads(models_path.read_text())
    for a in ANIMALS:
        without_eyes(next(c for c in models["classes"] if c["class"] == a["model"]), a)
    faces = {"classes": [face_class(a) for a in ANIMALS]}

    root_path, pre_path, buttons_path = (SYMBOLS / "shell" / f for f in ("root.json", "preloader.json", "buttons.json"))
    root = named_in_text(root_path.read_text(), [('{"clip": "PreloaderScene"', '{"name": "preloaderScene", "clip": "PreloaderScene"')])
    pre = named_in_text(pre_path.read_text(), [(f'{{"clip": "{a["model"]}", "x"', f'{{"name": "modelMc{i + 1}", "clip": "{a["model"]}", "x"')
                                               for i, a in enumerate(ANIMALS)])
    # Both of a button's animals are "model": the faded one of the locked look, and the open one.
    buttons = named_in_text(buttons_path.read_text(), [(f'{{"clip": "{a["model"]}", "frames": {frames}', f'{{"name": "model", "clip": "{a["model"]}", "frames": {frames}')
                                                       for a in ANIMALS for frames in ("1", "[2, 3]")])

    write_or_check([(MODELS, models_path, laid_out(models) + "\n"),
                    (FACES, SYMBOLS / FACES, laid_out(faces) + "\n"),
                    ("shell/root.json", root_path, root), ("shell/preloader.json", pre_path, pre),
                    ("shell/buttons.json", buttons_path, buttons)])


if __name__ == "__main__":
    main()
