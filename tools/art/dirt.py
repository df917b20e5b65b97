#!/usr/bin/env python3
"""Draws the dirt of the rub targets: mud, dust, stains, splashes, smudges, wet patches.

Each target class keeps its hit rectangle, frame count, cues, foam, bubbles and sparkles; only the
dirt layers (shapes that start on frame 1 and fade out with the rub) are drawn anew. The layers
fade one after the other, the body last, so a rub visibly takes the dirt away piece by piece.
Every class gets its own seed, so no two spots share an outline.

    python3 tools/art/dirt.py            # rewrites the targets in assets/symbols/level2..4
    python3 tools/art/dirt.py --check    # exits 1 when a file would change
"""

import json
import math
import random
import sys
from pathlib import Path

from artfiles import write_or_check

ROOT = Path(__file__).resolve().parents[2] / "assets" / "symbols"

# (file, class) -> (kind, palette). The size comes from the class's hit rectangle.
TARGETS = {
    ("level2/targets.json", "L2Dirt_clean001"): ("dust", "cobweb"),
    ("level2/targets.json", "L2Dirt_clean002"): ("dust", "fluff"),
    ("level2/targets.json", "L2Dirt_clean003"): ("dust", "streaks"),
    ("level2/targets.json", "L2Dirt_clean004"): ("window", "grime"),
    ("level3/targets.json", "L3Dirt_clean001"): ("wet", "ear"),
    ("level3/targets.json", "L3Dirt_clean002"): ("wet", "ear"),
    ("level3/targets.json", "L3Dirt_clean006"): ("wet", "tail"),
    ("level3/targets.json", "L3Dirt_clean003"): ("splash", "mud"),
    ("level3/targets.json", "L3Dirt_clean004"): ("mud", "mud"),
    ("level3/targets.json", "L3Dirt_clean005"): ("smudge", "mud"),
    ("level3/targets.json", "L3Dirt_clean007"): ("mud", "darkmud"),
    ("level3/targets.json", "L3Dirt_clean0011"): ("stain", "mud"),
    ("level3/targets.json", "L3Dirt_clean0012"): ("splash", "darkmud"),
    ("level3/targets.json", "Symbol125_519"): ("mud", "mud"),
    ("level3/targets.json", "Symbol124_517"): ("smudge", "darkmud"),
    ("level4/targets.json", "L4Dirt_clean004"): ("splash", "mud"),
    ("level4/targets.json", "L4Dirt_clean005"): ("window", "road"),
    ("level4/targets.json", "L4Dirt_clean008"): ("stain", "dust"),
    ("level4/targets.json", "Symbol132_560"): ("wheel", "mud"),
    ("level4/targets.json", "Symbol133_562"): ("wheel", "darkmud"),
    ("level4/targets.json", "Symbol138_571"): ("mud", "mud"),
    ("level4/targets.json", "Symbol139_573"): ("stain", "darkmud"),
}

PALETTES = {
    "mud": {"body": "#8a5a2b", "edge": "#5e3a18", "dark": "#6b4220", "light": "#a8743e"},
    "darkmud": {"body": "#6e4522", "edge": "#47290f", "dark": "#563316", "light": "#8d5d30"},
    "dust": {"body": "#b9aea0", "edge": "#8d8273", "dark": "#9e9283", "light": "#d8d0c4"},
}


def num(v):
    return round(v, 1)


def blob_path(rng, cx, cy, rx, ry, points=9, wobble=0.22, turn=0.0):
    """A closed, smooth, irregular outline through `points` jittered points on an ellipse."""
    pts = []
    start = rng.uniform(0, 2 * math.pi)
    for i in range(points):
        a = start + 2 * math.pi * i / points + rng.uniform(-0.25, 0.25) * 2 * math.pi / points
        r = 1.0 + rng.uniform(-wobble, wobble)
        x, y = rx * r * math.cos(a), ry * r * math.sin(a)
        c, s = math.cos(turn), math.sin(turn)
        pts.append((cx + x * c - y * s, cy + x * s + y * c))
    mids = [((pts[i][0] + pts[(i + 1) % points][0]) / 2, (pts[i][1] + pts[(i + 1) % points][1]) / 2) for i in range(points)]
    d = f"M {num(mids[-1][0])} {num(mids[-1][1])}"
    for i in range(points):
        d += f" Q {num(pts[i][0])} {num(pts[i][1])} {num(mids[i][0])} {num(mids[i][1])}"
    return d + " Z"


def splash_path(rng, cx, cy, r, spikes):
    """A splat: a round middle with pointed arms of different lengths."""
    d = ""
    start = rng.uniform(0, 2 * math.pi)
    n = spikes * 2
    pts = []
    for i in range(n):
        a = start + 2 * math.pi * i / n + rng.uniform(-0.12, 0.12)
        rr = r * (rng.uniform(1.15, 1.45) if i % 2 == 0 else rng.uniform(0.78, 0.92))
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    for i, (x, y) in enumerate(pts):
        if i == 0:
            d = f"M {num(x)} {num(y)}"
        else:
            px, py = pts[i - 1]
            qx, qy = (px + x) / 2 * 0.8 + cx * 0.2, (py + y) / 2 * 0.8 + cy * 0.2
            d += f" Q {num(qx)} {num(qy)} {num(x)} {num(y)}"
    x, y = pts[0]
    px, py = pts[-1]
    d += f" Q {num((px + x) / 2 * 0.8 + cx * 0.2)} {num((py + y) / 2 * 0.8 + cy * 0.2)} {num(x)} {num(y)} Z"
    return d


def drip_path(x, y, length, width):
    """A run of wet dirt hanging down from (x, y), ending in a round drop."""
    w = width / 2
    return (f"M {num(x - w)} {num(y)} L {num(x - w * 0.7)} {num(y + length)} "
            f"Q {num(x - w * 1.3)} {num(y + length + w * 2)} {num(x)} {num(y + length + w * 2)} "
            f"Q {num(x + w * 1.3)} {num(y + length + w * 2)} {num(x + w * 0.7)} {num(y + length)} "
            f"L {num(x + w)} {num(y)} Z")


def drop_path(x, y, h):
    return (f"M {num(x)} {num(y - h)} C {num(x - h * 0.55)} {num(y - h * 0.2)} {num(x - h * 0.55)} {num(y + h * 0.45)} "
            f"{num(x)} {num(y + h * 0.45)} C {num(x + h * 0.55)} {num(y + h * 0.45)} {num(x + h * 0.55)} {num(y - h * 0.2)} "
            f"{num(x)} {num(y - h)} Z")


# Each drawing is a list of layers, back to front; each layer is a list of primitives and an order
# in which it fades (0 first, 1 last).


def draw_mud(rng, w, h, pal):
    rx, ry = w * 0.40, h * 0.38
    turn = rng.uniform(-0.5, 0.5)
    layers = []
    # Drips first, so that the body's outline closes over where they leave it.
    for i in range(rng.randint(1, 2)):
        x = rng.uniform(-rx * 0.5, rx * 0.5)
        layers.append((0.9, [{"path": drip_path(x, ry * rng.uniform(0.4, 0.6), ry * rng.uniform(0.35, 0.6), rng.uniform(10, 14)),
                              "fill": pal["body"], "stroke": pal["edge"], "width": 3}]))
    layers.append((1.0, [{"path": blob_path(rng, 0, 0, rx, ry, rng.randint(8, 11), 0.28, turn),
                          "fill": pal["body"], "stroke": pal["edge"], "width": 3.5}]))
    for i in range(rng.randint(3, 5)):
        a = rng.uniform(0, 2 * math.pi)
        layers.append((rng.uniform(0.2, 0.7), [{"path": blob_path(rng, rx * 0.45 * math.cos(a), ry * 0.45 * math.sin(a),
                                                                   rx * rng.uniform(0.16, 0.26), ry * rng.uniform(0.14, 0.24), 6, 0.3),
                                                 "fill": pal["dark"], "opacity": 0.8}]))
    for i in range(rng.randint(3, 6)):
        a = rng.uniform(0, 2 * math.pi)
        d = rng.uniform(1.08, 1.3)
        layers.append((rng.uniform(0.0, 0.3), [{"circle": [num(rx * d * math.cos(a)), num(ry * d * math.sin(a)), num(rng.uniform(2.5, 5.5))],
                                                 "fill": pal["body"], "stroke": pal["edge"], "width": 2}]))
    layers.append((0.6, [{"path": blob_path(rng, -rx * 0.35, -ry * 0.4, rx * 0.28, ry * 0.12, 6, 0.2, turn),
                          "fill": pal["light"], "opacity": 0.7}]))
    return layers


def draw_splash(rng, w, h, pal):
    r = min(w, h) * 0.31
    layers = [(1.0, [{"path": splash_path(rng, 0, 0, r, rng.randint(5, 7)), "fill": pal["body"], "stroke": pal["edge"], "width": 3}])]
    for i in range(rng.randint(5, 8)):
        a = rng.uniform(0, 2 * math.pi)
        d = rng.uniform(1.8, 2.4) * r
        x, y = d * math.cos(a) * w / max(w, h) * 1.2, d * math.sin(a) * h / max(w, h) * 1.1
        x = max(-w / 2 + 5, min(w / 2 - 5, x))
        y = max(-h / 2 + 5, min(h / 2 - 5, y))
        layers.append((rng.uniform(0.0, 0.5), [{"circle": [num(x), num(y), num(rng.uniform(2.5, 6))], "fill": pal["body"],
                                                 "stroke": pal["edge"], "width": 2}]))
    layers.append((0.7, [{"circle": [num(r * 0.1), num(r * 0.1), num(r * 0.45)], "fill": pal["dark"], "opacity": 0.7}]))
    layers.append((0.6, [{"ellipse": [num(-r * 0.3), num(-r * 0.35), num(r * 0.3), num(r * 0.14)], "fill": pal["light"], "opacity": 0.8}]))
    return layers


def draw_smudge(rng, w, h, pal):
    layers = []
    turn = rng.uniform(-0.35, 0.35)
    n = rng.randint(3, 4)
    for i in range(n):
        y = (i - (n - 1) / 2) * h * 0.2 + rng.uniform(-3, 3)
        length = w * rng.uniform(0.3, 0.42)
        x = rng.uniform(-w * 0.08, w * 0.08)
        layers.append((0.55 + 0.45 * i / n, [{"path": blob_path(rng, x, y, length, h * 0.1, 10, 0.16, turn),
                                               "fill": pal["body"], "opacity": 0.85}]))
    layers.append((1.0, [{"path": blob_path(rng, 0, 0, w * 0.36, h * 0.3, 9, 0.2, turn), "fill": pal["body"], "opacity": 0.45}]))
    for i in range(rng.randint(3, 5)):
        x, y = rng.uniform(-w * 0.35, w * 0.35), rng.uniform(-h * 0.3, h * 0.3)
        layers.append((rng.uniform(0.0, 0.4), [{"circle": [num(x), num(y), num(rng.uniform(2, 4))], "fill": pal["edge"], "opacity": 0.8}]))
    # Finger marks through the smear.
    for i in range(2):
        y = rng.uniform(-h * 0.15, h * 0.15)
        layers.append((0.3, [{"path": f"M {num(-w * 0.3)} {num(y)} Q {num(0)} {num(y - h * 0.1)} {num(w * 0.3)} {num(y + 2)}",
                              "stroke": pal["dark"], "width": 3, "opacity": 0.6}]))
    return layers


def draw_stain(rng, w, h, pal):
    rx, ry = w * 0.36, h * 0.36
    ring = blob_path(rng, 0, 0, rx, ry, 10, 0.14)
    layers = [(1.0, [{"path": ring, "fill": pal["body"], "opacity": 0.45}, {"path": ring, "stroke": pal["edge"], "width": 3, "opacity": 0.8}])]
    small = blob_path(rng, rx * 0.55, -ry * 0.5, rx * 0.3, ry * 0.3, 7, 0.18)
    layers.append((0.5, [{"path": small, "fill": pal["body"], "opacity": 0.4}, {"path": small, "stroke": pal["edge"], "width": 2, "opacity": 0.7}]))
    inner = blob_path(rng, -rx * 0.1, ry * 0.1, rx * 0.5, ry * 0.45, 8, 0.2)
    layers.append((0.7, [{"path": inner, "fill": pal["dark"], "opacity": 0.35}]))
    return layers


def draw_wheel(rng, w, h, pal):
    """Mud on a tyre: clods along the rim, the hub left showing."""
    r = min(w, h) * 0.43
    layers = []
    start = rng.uniform(0, 2 * math.pi)
    n = rng.randint(4, 5)
    for i in range(n):
        a0 = start + i * 2 * math.pi / n + rng.uniform(-0.2, 0.2)
        span = rng.uniform(0.6, 0.95)
        ro, ri = r * rng.uniform(1.0, 1.08), r * rng.uniform(0.68, 0.76)
        a1 = a0 + span
        pts_o = [(ro * math.cos(a0 + span * t / 4) * (1 + rng.uniform(-0.05, 0.05)), ro * math.sin(a0 + span * t / 4) * (1 + rng.uniform(-0.05, 0.05))) for t in range(5)]
        pts_i = [(ri * math.cos(a1 - span * t / 4), ri * math.sin(a1 - span * t / 4)) for t in range(5)]
        d = f"M {num(pts_o[0][0])} {num(pts_o[0][1])}"
        for j in range(1, 5):
            mx = (pts_o[j - 1][0] + pts_o[j][0]) / 2 * 1.06
            my = (pts_o[j - 1][1] + pts_o[j][1]) / 2 * 1.06
            d += f" Q {num(mx)} {num(my)} {num(pts_o[j][0])} {num(pts_o[j][1])}"
        d += f" Q {num(ro * 0.9 * math.cos(a1 + 0.08))} {num(ro * 0.9 * math.sin(a1 + 0.08))} {num(pts_i[0][0])} {num(pts_i[0][1])}"
        for j in range(1, 5):
            d += f" L {num(pts_i[j][0])} {num(pts_i[j][1])}"
        d += " Z"
        layers.append((0.45 + 0.55 * i / n, [{"path": d, "fill": pal["body"], "stroke": pal["edge"], "width": 3}]))
    for i in range(rng.randint(4, 7)):
        a = rng.uniform(0, 2 * math.pi)
        d = r * rng.uniform(1.1, 1.3)
        layers.append((rng.uniform(0.0, 0.4), [{"circle": [num(d * math.cos(a)), num(d * math.sin(a)), num(rng.uniform(3, 6))],
                                                 "fill": pal["body"], "stroke": pal["edge"], "width": 2}]))
    return layers


def draw_dust(rng, w, h, style):
    """A grey-beige film over glass or a picture, each picture with marks of its own."""
    rx, ry = w * 0.44, h * 0.42
    rx, ry = w * 0.36, h * 0.34
    film = {"rect": [num(-rx), num(-ry), num(2 * rx), num(2 * ry)], "r": 6, "fill": "#cfc6b8", "opacity": 0.7}
    layers = [(1.0, [film])]
    for i in range(6):
        x, y = rng.uniform(-rx * 0.7, rx * 0.7), rng.uniform(-ry * 0.7, ry * 0.7)
        layers.append((rng.uniform(0.2, 0.8), [{"path": blob_path(rng, x, y, rng.uniform(7, 13), rng.uniform(6, 11), 7, 0.3),
                                                 "fill": "#b4aa9b", "opacity": 0.55}]))
    if style == "cobweb":
        cx, cy = -rx * 0.9, -ry * 0.9
        spokes = " ".join(f"M {num(cx)} {num(cy)} L {num(cx + 40 * math.cos(a))} {num(cy + 40 * math.sin(a))}"
                          for a in [0.1, 0.5, 0.95, 1.4])
        arcs = " ".join(f"M {num(cx + r * math.cos(0.1))} {num(cy + r * math.sin(0.1))} Q {num(cx + r * 0.95)} {num(cy + r * 0.95)} "
                        f"{num(cx + r * math.cos(1.4))} {num(cy + r * math.sin(1.4))}" for r in (14, 26, 37))
        layers.append((0.4, [{"path": spokes + " " + arcs, "stroke": "#f4f1ec", "width": 1.6, "opacity": 0.95}]))
    elif style == "fluff":
        for i in range(3):
            x, y = rng.uniform(-rx * 0.6, rx * 0.6), rng.uniform(-ry * 0.6, ry * 0.6)
            d = f"M {num(x - 8)} {num(y)} C {num(x - 4)} {num(y - 9)} {num(x + 2)} {num(y + 8)} {num(x + 8)} {num(y - 2)}"
            layers.append((0.3, [{"circle": [num(x), num(y), 6], "fill": "#ece6dc", "opacity": 0.9},
                                 {"path": d, "stroke": "#9a8f80", "width": 1.5, "opacity": 0.8}]))
    else:
        for i in range(3):
            y = -ry * 0.6 + i * ry * 0.55
            layers.append((0.35 + 0.1 * i, [{"path": f"M {num(-rx * 0.8)} {num(y)} Q {num(0)} {num(y + 8)} {num(rx * 0.8)} {num(y - 4)}",
                                             "stroke": "#e9e4dc", "width": 4, "opacity": 0.8}]))
    for i in range(8):
        layers.append((rng.uniform(0.0, 0.3), [{"circle": [num(rng.uniform(-rx, rx) * 0.85), num(rng.uniform(-ry, ry) * 0.85), num(rng.uniform(1.2, 2.4))],
                                                 "fill": "#8a7f70", "opacity": 0.8}]))
    return layers


def draw_window(rng, w, h, style):
    """Grime on glass: a streaky film, drip trails and spots, no outline."""
    rx, ry = w * 0.44, h * 0.42
    base = "#b7ad9c" if style == "grime" else "#a89274"
    spot = "#8f8472" if style == "grime" else "#7d6444"
    layers = [(1.0, [{"path": blob_path(rng, 0, 0, rx, ry, 14, 0.1), "fill": base, "opacity": 0.55}])]
    turn = rng.uniform(-0.6, -0.3)
    for i in range(3):
        y = (i - 1) * ry * 0.5 + rng.uniform(-4, 4)
        layers.append((0.5 + 0.15 * i, [{"path": blob_path(rng, rng.uniform(-8, 8), y, rx * 0.7, ry * 0.13, 10, 0.18, turn),
                                         "fill": spot, "opacity": 0.35}]))
    for i in range(rng.randint(5, 8)):
        x, y = rng.uniform(-rx * 0.8, rx * 0.8), rng.uniform(-ry * 0.8, ry * 0.8)
        r = rng.uniform(4, 9)
        if style == "grime":
            layers.append((rng.uniform(0.1, 0.6), [{"circle": [num(x), num(y), num(r)], "stroke": spot, "width": 2, "opacity": 0.7}]))
        else:
            layers.append((rng.uniform(0.1, 0.6), [{"path": blob_path(rng, x, y, r * 0.8, r * 0.7, 6, 0.25), "fill": spot, "opacity": 0.8}]))
    # Wipe-shaped arcs, as where a sleeve went over it once.
    for i in range(2):
        cy = rng.uniform(-ry * 0.4, ry * 0.4)
        layers.append((0.3 + 0.2 * i, [{"path": f"M {num(-rx * 0.7)} {num(cy + 14)} Q {num(0)} {num(cy - 22)} {num(rx * 0.7)} {num(cy + 14)}",
                                        "stroke": "#e6e1d8", "width": 7, "opacity": 0.55}]))
    return layers


def draw_wet(rng, w, h, style):
    """Water on skin: drops and a shine kept well inside the patch, no dark blob."""
    k = 0.3 if style == "ear" else 0.38
    rx, ry = w * k, h * k
    layers = [(1.0, [{"path": blob_path(rng, 0, 0, rx, ry, 8, 0.15), "fill": "#bfe8ff", "opacity": 0.45}])]
    for i in range(rng.randint(4, 6)):
        x, y = rng.uniform(-rx * 0.8, rx * 0.8), rng.uniform(-ry * 0.8, ry * 0.8)
        s = rng.uniform(7, 11)
        layers.append((0.1 + 0.8 * i / 6, [{"path": drop_path(x, y, s), "fill": "#8fd6ff", "stroke": "#2f8fe6", "width": 2.5},
                                           {"ellipse": [num(x - s * 0.15), num(y - s * 0.05), num(s * 0.14), num(s * 0.24)], "fill": "#ffffff", "opacity": 0.85}]))
    layers.append((0.8, [{"ellipse": [num(-rx * 0.3), num(-ry * 0.4), num(rx * 0.35), num(ry * 0.14)], "fill": "#ffffff", "opacity": 0.6}]))
    return layers


DRAW = {"mud": draw_mud, "splash": draw_splash, "smudge": draw_smudge, "stain": draw_stain, "wheel": draw_wheel}


def is_dirt_layer(child):
    """Shapes that start with the class and fade to nothing with the rub."""
    if "shape" not in child or child.get("visible") is False:
        return False
    frames = child.get("frames")
    first = frames[0] if isinstance(frames, list) else frames
    keys = child.get("keys") or []
    return first == 1 and bool(keys) and keys[-1].get("alpha") == 0.0 and keys[-1].get("scaleX") == 0.85


def layer_children(layers, frame_count):
    """Fade timings: 35-frame targets fade over the rub (frames 3..34); 60-frame ones hold until
    the spray's frame 25 and then fade (27..59)."""
    if frame_count >= 60:
        lo, hi, hold = 27, 59, 25
    else:
        lo, hi, hold = 3, 34, None
    out = []
    for order, prims in layers:
        end = int(round(lo + (hi - lo) * max(0.0, min(1.0, order))))
        keys = ([{"frame": hold, "alpha": 1}] if hold else []) + [{"frame": end, "alpha": 0.0, "scaleX": 0.85, "scaleY": 0.85}]
        out.append({"shape": prims, "frames": [1, end], "keys": keys})
    return out


def redraw(cls, kind, palette):
    children = cls["children"]
    hit = children[0]["shape"][0]["rect"]
    w, h = hit[2], hit[3]
    rng = random.Random(cls["class"])
    if kind == "dust":
        layers = draw_dust(rng, w, h, palette)
    elif kind == "window":
        layers = draw_window(rng, w, h, palette)
    elif kind == "wet":
        layers = draw_wet(rng, w, h, palette)
    else:
        layers = DRAW[kind](rng, w, h, PALETTES[palette])
    new = layer_children(layers, cls["frames"])
    kept = [c for c in children[1:] if not is_dirt_layer(c)]
    cls["children"] = [children[0]] + new + kept


def main():
    by_file = {}
    for (file, name), recipe in TARGETS.items():
        by_file.setdefault(file, {})[name] = recipe
    outputs = []
    for file, recipes in sorted(by_file.items()):
        path = ROOT / file
        text = path.read_text()
        doc = json.loads(text)
        found = set()
        for cls in doc["classes"]:
            if cls["class"] in recipes:
                redraw(cls, *recipes[cls["class"]])
                found.add(cls["class"])
        missing = set(recipes) - found
        if missing:
            sys.exit(f"{file}: no class {', '.join(sorted(missing))}")
        outputs.append((file, path, json.dumps(doc, indent=1) + "\n"))
    write_or_check(outputs)


if __name__ == "__main__":
    main()
