#!/usr/bin/env python3
"""Draws the unlock celebration of a level button: the padlock pops off upwards, turning and
fading, its shackle sprung open, while a ring of sparkles bursts out and fades.

The padlock is the level buttons' own drawing (assets/symbols/shell/buttons.json, art
"padlock", without its pale disc), with the shackle lifted; the sparkles are the shell's
Sparkle clips.

    python3 tools/art/unlock.py            # writes assets/symbols/shell/unlock.json
    python3 tools/art/unlock.py --check    # exits 1 when the file would change
"""
import json
import math
import sys
from pathlib import Path

from artfiles import write_or_check

SYMBOLS = Path(__file__).resolve().parents[2] / "assets" / "symbols"
OUT = SYMBOLS / "shell" / "unlock.json"
FRAMES = 18  # 0.6 s at 30 frames a second
LOCK_Y = -30  # where the padlock sits on a locked button
SHACKLE_LIFT = 14


def open_padlock():
    art = json.loads((SYMBOLS / "shell" / "buttons.json").read_text())["art"]["padlock"]
    body = [p for p in art if "circle" not in p or p["circle"][2] < 60]  # not the pale disc
    out = []
    for p in body:
        p = dict(p)
        if "path" in p and p["path"].startswith("M -24 -4 L -24 -26"):
            # The shackle, sprung: lifted on its right leg.
            p["path"] = f"M -24 {-4 - SHACKLE_LIFT} L -24 {-26 - SHACKLE_LIFT} C -24 {-60 - SHACKLE_LIFT} 24 {-60 - SHACKLE_LIFT} 24 {-26 - SHACKLE_LIFT} L 24 {-14 - SHACKLE_LIFT}"
        out.append(p)
    return out


def classes():
    lock = {"name": "lock", "art": "openPadlock", "frames": [1, FRAMES], "y": LOCK_Y,
            "keys": [{"frame": 5, "y": LOCK_Y - 40, "rotation": -8, "scaleX": 1.15, "scaleY": 1.15},
                     {"frame": FRAMES, "y": LOCK_Y - 150, "rotation": 30, "scaleX": 0.8, "scaleY": 0.8, "alpha": 0}]}
    children = [lock]
    for i in range(8):
        a = 2 * math.pi * i / 8
        near, far = 30, 110 + 15 * (i % 2)
        children.append({"clip": "Sparkle", "frames": [1, FRAMES], "mouseEnabled": False,
                         "x": round(near * math.cos(a), 1), "y": round(LOCK_Y + near * math.sin(a), 1),
                         "scaleX": 0.6, "scaleY": 0.6,
                         "keys": [{"frame": 8, "x": round(far * 0.8 * math.cos(a), 1),
                                   "y": round(LOCK_Y + far * 0.8 * math.sin(a), 1), "scaleX": 1.3, "scaleY": 1.3},
                                  {"frame": FRAMES, "x": round(far * math.cos(a), 1),
                                   "y": round(LOCK_Y + far * math.sin(a), 1), "scaleX": 0.4, "scaleY": 0.4,
                                   "alpha": 0}]})
    return [{"class": "UnlockPop", "frames": FRAMES, "children": children, "cues": {str(FRAMES): "stop"}}]


def render():
    doc = {"art": {"openPadlock": open_padlock()}, "classes": classes()}
    return json.dumps(doc, indent=1) + "\n"


def main():
    return write_or_check([(OUT.name, OUT, render())])


if __name__ == "__main__":
    sys.exit(main())
