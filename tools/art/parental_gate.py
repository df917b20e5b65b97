#!/usr/bin/env python3
"""Writes assets/symbols/crosspromo/gate.json: the grown-up's gate (a number in words, a digit pad)."""
import json
import pathlib

OUT = pathlib.Path(__file__).resolve().parents[2] / "assets/symbols/crosspromo/gate.json"


def grad(y0, y1, top, bottom):
    return {"linear": [0, y0, 0, y1], "stops": [[0, top], [1, bottom]]}


CARD = {
    "name": "card",
    "shape": [
        {"rect": [-512, -192, 2304, 1152], "r": 0, "fill": "#0e2140", "opacity": 0.62},
        {"rect": [368, 108, 552, 530], "r": 60, "fill": "#0b2d4a", "opacity": 0.22},
        {"rect": [364, 100, 552, 530], "r": 60, "fill": grad(100, 630, "#ffffff", "#e6f4ff"),
         "stroke": "#5aaee0", "width": 8},
        # A grown-up and a child: the card is for the one who reads.
        {"circle": [446, 170, 30], "fill": "#ffd9b8", "stroke": "#b07850", "width": 4},
        {"circle": [488, 186, 18], "fill": "#ffe6cf", "stroke": "#b07850", "width": 3},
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
    OUT.write_text(json.dumps({"classes": [gate, DIGIT, CLOSE]}, indent=1) + "\n")


if __name__ == "__main__":
    main()
