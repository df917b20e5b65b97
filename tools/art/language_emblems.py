#!/usr/bin/env python3
"""Draws the picker's neutral language emblems into assets/symbols/picker/flags.json.

A language spoken in many countries gets an emblem instead of one country's flag: a coloured card
with a speech bubble, no national symbol and nothing that imitates a script. The bubble's tail
points the way the language reads. Flags of other languages are left as they are; a flag label
missing from LocFlagMc gets a frame of its own before the "gg" frame.

    tools/art/language_emblems.py [assets/symbols/picker/flags.json]
"""
import json
import sys
from pathlib import Path

W, H, R = 48.0, 32.0, 6.0

# The light band and the border every flag of the set carries.
GLOSS = ("M 0 6 L 0.12 4.83 L 0.46 3.7 L 1.01 2.67 L 1.76 1.76 L 2.67 1.01 L 3.7 0.46 L 4.83 0.12 L 6 0 "
         "L 42 0 L 43.17 0.12 L 44.3 0.46 L 45.33 1.01 L 46.24 1.76 L 46.99 2.67 L 47.54 3.7 L 47.88 4.83 "
         "L 48 6 L 48 13.44 L 0 13.44 Z")


def bubble(tail_right):
    """A rounded speech bubble, 26 x 15, centred, its tail at the lower corner it reads towards."""
    x0, y0, x1, y1, r = 11.0, 7.0, 37.0, 22.0, 6.0
    if tail_right:
        tail = f"L {x1 - 2.5} {y1 + 4.5} L {x1 - 11} {y1}"
    else:
        tail = f"L {x0 + 11} {y1} L {x0 + 2.5} {y1 + 4.5}"
    # Clockwise from the top left, the tail on the bottom edge (drawn right to left).
    return (f"M {x0 + r} {y0} L {x1 - r} {y0} Q {x1} {y0} {x1} {y0 + r} L {x1} {y1 - r} Q {x1} {y1} {x1 - r} {y1} "
            f"{tail} L {x0 + r} {y1} Q {x0} {y1} {x0} {y1 - r} L {x0} {y0 + r} Q {x0} {y0} {x0 + r} {y0} Z")


def emblem(top, bottom, ink, tail_right):
    shapes = [{"rect": [0, 0, W, H], "r": R, "fill": {"linear": [0, 0, 0, H], "stops": [[0, top], [1, bottom]]}}]
    shapes.append({"path": bubble(tail_right), "fill": "#ffffff", "stroke": "#2d3047", "width": 1.1})
    for cx in (18.0, 24.0, 30.0):
        shapes.append({"circle": [cx, 14.5, 2.1], "fill": ink})
    shapes.append({"path": GLOSS, "fill": "#ffffff", "opacity": 0.14})
    shapes.append({"rect": [0, 0, W, H], "r": R, "stroke": "#2d3047", "width": 2})
    return shapes


EMBLEMS = {
    # Arabic: teal, read from the right.
    "ar": emblem("#27b8b0", "#0e7f86", "#0e7f86", tail_right=False),
    # Traditional Chinese: violet.
    "zh_tw": emblem("#9c7ae6", "#6342c4", "#6342c4", tail_right=True),
}


def dump(data):
    """The file's layout: one shape per line under art, one child per line under classes."""
    out = ['{', '  "art": {']
    names = list(data["art"])
    for i, name in enumerate(names):
        out.append(f'    "{name}": [')
        shapes = data["art"][name]
        for j, shape in enumerate(shapes):
            out.append("      " + json.dumps(shape, ensure_ascii=False) + ("," if j + 1 < len(shapes) else ""))
        out.append("    ]" + ("," if i + 1 < len(names) else ""))
    out.append("  },")
    out.append('  "classes": [')
    classes = data["classes"]
    for i, cls in enumerate(classes):
        out.append("    {")
        keys = list(cls)
        for k, key in enumerate(keys):
            comma = "," if k + 1 < len(keys) else ""
            if key == "children":
                out.append('      "children": [')
                for c, child in enumerate(cls[key]):
                    out.append("        " + json.dumps(child, ensure_ascii=False) + ("," if c + 1 < len(cls[key]) else ""))
                out.append("      ]" + comma)
            elif key == "labels":
                out.append('      "labels": {')
                labels = list(cls[key].items())
                for n, (label, frame) in enumerate(labels):
                    out.append(f'        "{label}": {frame}' + ("," if n + 1 < len(labels) else ""))
                out.append("      }" + comma)
            else:
                out.append(f'      "{key}": ' + json.dumps(cls[key], ensure_ascii=False) + comma)
        out.append("    }" + ("," if i + 1 < len(classes) else ""))
    out.append("  ]")
    out.append("}")
    return "\n".join(out) + "\n"


def main():
    path = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parents[2] / "assets/symbols/picker/flags.json")
    data = json.loads(path.read_text(encoding="utf-8"))
    flag = next(c for c in data["classes"] if c["class"] == "LocFlagMc")
    for label, shapes in EMBLEMS.items():
        art = "flag_" + label
        if label not in flag["labels"]:
            # A new frame just before "gg", which stays last.
            gg = flag["labels"].pop("gg")
            flag["labels"][label] = gg
            flag["labels"]["gg"] = gg + 1
            flag["frames"] = gg + 1
            for child in flag["children"]:
                if child["art"] == "flag_gg":
                    child["frames"] = gg + 1
            flag["children"].insert(len(flag["children"]) - 1, {"art": art, "frames": gg})
            items = list(data["art"].items())
            items.insert(len(items) - 1, (art, shapes))
            data["art"] = dict(items)
        data["art"][art] = shapes
    path.write_text(dump(data), encoding="utf-8")


if __name__ == "__main__":
    main()
