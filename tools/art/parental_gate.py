#!/usr/bin/env python3
"""Writes assets/symbols/crosspromo/gate.json: the grown-up's gate (a number in words, a digit pad).

    python3 tools/art/parental_gate.py            # rewrites the file
    python3 tools/art/parental_gate.py --check    # exits 1 when it would change
"""
import json
import pathlib

from artfiles import write_or_check

OUT = pathlib.Path(__file__).resolve().parents[2] / "assets/symbols/crosspromo/gate.json"


def grad(y0, y1, top, bottom):
    return {"linear": [0, y0, 0, y1], "stops": [[0, top], [1, bottom]]}


def person(x, y, r, shirt, hair):
    """A head of radius r at (x, y) with hair, a face and shoulders below it."""
    ink = "#6b4a30"
    return [
        {"rect": [x - 1.35 * r, y + 0.8 * r, 2.7 * r, 1.5 * r], "r": 0.7 * r, "fill": shirt, "stroke": ink,
         "width": 3},
        {"circle": [x, y, r], "fill": "#ffd9b8", "stroke": ink, "width": 3},
        {"path": f"M {x - r} {y - 0.05 * r} C {x - r} {y - 1.3 * r} {x + r} {y - 1.3 * r} {x + r} {y - 0.05 * r} "
                 f"C {x + 0.5 * r} {y - 0.6 * r} {x - 0.5 * r} {y - 0.6 * r} {x - r} {y - 0.05 * r} Z",
         "fill": hair, "stroke": ink, "width": 2.5},
        {"circle": [x - 0.36 * r, y + 0.12 * r, 0.12 * r + 0.6], "fill": "#3a2a20"},
        {"circle": [x + 0.36 * r, y + 0.12 * r, 0.12 * r + 0.6], "fill": "#3a2a20"},
        {"path": f"M {x - 0.35 * r} {y + 0.42 * r} Q {x} {y + 0.72 * r} {x + 0.35 * r} {y + 0.42 * r}",
         "stroke": ink, "width": 2.5},
    ]


CARD = {
    "name": "card",
    "shape": [
        {"rect": [-512, -192, 2304, 1152], "r": 0, "fill": "#0e2140", "opacity": 0.62},
        {"rect": [368, 108, 552, 530], "r": 60, "fill": "#0b2d4a", "opacity": 0.22},
        {"rect": [364, 100, 552, 530], "r": 60, "fill": grad(100, 630, "#ffffff", "#e6f4ff"),
         "stroke": "#5aaee0", "width": 8},
        # A grown-up and a child side by side: the card is for the one who reads.
        *person(446, 158, 22, "#5aaee0", "#7a4a2a"),
        *person(500, 178, 15, "#ff8fb0", "#e0a040"),
        # The answer's slot.
        {"rect": [550, 296, 180, 72], "r": 22, "fill": "#ffffff", "stroke": "#9bb8cf", "width": 4},
    ],
}

DIGIT = {
    "class": "McParentalGateDigit",
    "frames": 1,
    "children": [
        {"shape": [
            {"rect": [-38, -34, 76, 76], "r": 20, "fill": "#0b2d4a", "opacity": 0.22},
            {"rect": [-38, -38, 76, 76], "r": 20, "fill": grad(-38, 38, "#7cc8ff", "#2f95e6"),
             "stroke": "#1f6fb0", "width": 5},
            {"ellipse": [0, -22, 26, 9], "fill": "#ffffff", "opacity": 0.3},
        ]},
        {"name": "txt", "x": -38, "y": -28, "text": {"width": 76, "height": 56, "size": 40, "bold": True,
                                                       "color": "#ffffff", "align": "center"}},
    ],
}

CLOSE = {
    "class": "McParentalGateClose",
    "frames": 1,
    "children": [
        {"shape": [
            {"circle": [0, 4, 34], "fill": "#0b2d4a", "opacity": 0.22},
            {"circle": [0, 0, 34], "fill": grad(-34, 34, "#ff8f8f", "#e63e3e"), "stroke": "#a32020", "width": 5},
            {"path": "M -12 -12 L 12 12 M 12 -12 L -12 12", "stroke": "#a32020", "width": 15},
            {"path": "M -12 -12 L 12 12 M 12 -12 L -12 12", "stroke": "#ffffff", "width": 8},
        ]},
    ],
}


def main():
    children = [CARD,
                {"name": "question_txt", "x": 400, "y": 212, "text": {
                    "width": 480, "height": 72, "size": 40, "bold": True, "color": "#1f4d78", "align": "center"}},
                {"name": "answer_txt", "x": 550, "y": 304, "text": {
                    "width": 180, "height": 56, "size": 44, "bold": True, "color": "#23801f", "align": "center"}}]
    for d in range(10):
        # 1 to 5 on top, 6 to 9 and 0 below, as on a phone's pad read left to right.
        slot = (d - 1) % 10
        children.append({"name": f"digit{d}", "clip": "McParentalGateDigit",
                         "x": 456 + 92 * (slot % 5), "y": 452 + 96 * (slot // 5)})
    children.append({"name": "btnClose", "clip": "McParentalGateClose", "x": 900, "y": 116})
    gate = {"class": "McParentalGate", "frames": 1, "cues": {"1": "stop"}, "children": children}
    return write_or_check([(OUT.name, OUT, json.dumps({"classes": [gate, DIGIT, CLOSE]}, indent=1) + "\n")])


if __name__ == "__main__":
    main()
