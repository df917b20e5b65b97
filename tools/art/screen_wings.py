#!/usr/bin/env python3
"""Draws the wings of every screen's background: the art beyond the stage's edges that a
screen of another shape shows (the stage keeps its proportions and is centred, so a wide
screen shows more on the left and right, a tall one more above and below).

Each screen's background is described as horizontal bands, top to bottom, as they meet the
stage's left and right edges; the wings continue each band sideways (and the first and last
bands upwards and downwards), with the band's tiles, planks, waves or dots. Every wing is a
child of its own, so a screen of the stage's shape never draws (or rasterises) any of them.

    python3 tools/art/screen_wings.py            # writes assets/symbols/shell/wings.json
    python3 tools/art/screen_wings.py --check    # fails when the file is not what it writes
"""
import json
import math
import random
import sys
from pathlib import Path

from artfiles import write_or_check

W, H = 1280, 768
# How far beyond the stage the wings reach: screens from 1.11:1 (1280 x 1152) to 3:1 (2304 x 768).
MX, MY = 512, 192
OUT = Path(__file__).resolve().parents[2] / "assets" / "symbols" / "shell" / "wings.json"


def r1(v):
    return round(v, 1)


def linear(y0, y1, stops):
    return {"linear": [0, y0, 0, y1], "stops": stops}


def rect(x, y, w, h, fill, **extra):
    p = {"rect": [r1(x), r1(y), r1(w), r1(h)], "fill": fill}
    p.update(extra)
    return p


def lines(segments, stroke, width, opacity=None):
    if not segments:
        return []
    d = " ".join(f"M {r1(a)} {r1(b)} L {r1(c)} {r1(e)}" for a, b, c, e in segments)
    p = {"path": d, "stroke": stroke, "width": width}
    if opacity is not None:
        p["opacity"] = opacity
    return [p]


def grid_x(x0, x1, period, offset=0):
    k = math.ceil((x0 - offset) / period)
    out = []
    while offset + k * period <= x1:
        out.append(offset + k * period)
        k += 1
    return out


# Band decorations, each drawn over the area (x0, x1) x (y0, y1) of a wing.
def tiles(period, stroke, width=3, horizontal=True, vertical=True, offset_y=0):
    def draw(x0, x1, y0, y1, top, bottom):
        seg = []
        if vertical:
            seg += [(x, y0, x, y1) for x in grid_x(x0, x1, period)]
        if horizontal:
            seg += [(x0, y, x1, y) for y in grid_x(y0 + 0.01, y1 - 0.01, period, offset_y)]
        return lines(seg, stroke, width)
    return draw


def rows(ys, stroke, width):
    def draw(x0, x1, y0, y1, top, bottom):
        return lines([(x0, y, x1, y) for y in ys if y0 <= y <= y1], stroke, width)
    return draw


def slants(period, offset, slope, stroke, width=3):
    # Planks that lean: through (offset + k * period, top of the band), `slope` across per unit down.
    def draw(x0, x1, y0, y1, top, bottom):
        lean = slope * (y1 - top)
        seg = []
        for x in grid_x(x0 - abs(lean) - period, x1 + abs(lean) + period, period, offset):
            seg.append((x + slope * (y0 - top), y0, x + slope * (y1 - top), y1))
        return lines(seg, stroke, width)
    return draw


def bricks(rows_y, period, stagger, stroke, width=3):
    # Floorboards: rows of boards whose joints shift by `stagger` from one row to the next.
    def draw(x0, x1, y0, y1, top, bottom):
        seg = [(x0, y, x1, y) for y in rows_y if y0 <= y <= y1]
        for i in range(len(rows_y) - 1):
            a, b = rows_y[i], rows_y[i + 1]
            if b < y0 or a > y1:
                continue
            for x in grid_x(x0, x1, period, 100 + (stagger if i % 2 else 0)):
                seg.append((x, max(a, y0), x, min(b, y1)))
        return lines(seg, stroke, width)
    return draw


def dots(period, ys, radius, fill, opacity):
    def draw(x0, x1, y0, y1, top, bottom):
        return [{"circle": [x, y, radius], "fill": fill, "opacity": opacity}
                for y in ys if y0 <= y <= y1 for x in grid_x(x0, x1, period)]
    return draw


def dashes(y, period, offset, length, stroke, width, opacity=None):
    def draw(x0, x1, y0, y1, top, bottom):
        if not y0 <= y <= y1:
            return []
        return lines([(x, y, x + length, y) for x in grid_x(x0 - length, x1, period, offset)], stroke, width, opacity)
    return draw


def waves(y, period, amp, fill, stroke, width):
    # The water's edge: a wavy top at `y`, filled down to the band's bottom.
    def draw(x0, x1, y0, y1, top, bottom):
        if y1 <= y - amp:
            return []
        start = math.floor(x0 / period) * period
        d = f"M {start} {y}"
        x = start
        while x < x1:
            d += f" Q {x + period / 4} {y - amp} {x + period / 2} {y} Q {x + 3 * period / 4} {y + amp} {x + period} {y}"
            x += period
        d += f" L {x} {y1} L {start} {y1} Z"
        return [{"path": d, "fill": fill, "stroke": stroke, "width": width}]
    return draw


def hills(left_y, right_y, rise, period, fill):
    # Rolling hills that meet the stage's own at its edges (`left_y`, `right_y`) and roll on.
    def draw(x0, x1, y0, y1, top, bottom):
        edge_y, edge_x = (left_y, 0) if x1 <= 0 else (right_y, W)
        if x0 >= 0 and x1 <= W:
            return []
        pts = []
        steps = 32
        for i in range(steps + 1):
            x = x0 + (x1 - x0) * i / steps
            d = abs(x - edge_x)
            pts.append((x, edge_y - rise * math.sin(math.pi * d / period) ** 2))
        d = f"M {r1(pts[0][0])} {r1(y1)} " + " ".join(f"L {r1(x)} {r1(y)}" for x, y in pts) + f" L {r1(x1)} {r1(y1)} Z"
        return [{"path": d, "fill": fill}]
    return draw


def clouds(seed, count):
    # A few soft clouds, scattered over whatever part of the sky the wing shows.
    def draw(x0, x1, y0, y1, top, bottom):
        rnd = random.Random(f"{seed}:{x0}:{y0}")
        out = []
        for _ in range(count):
            cx = rnd.uniform(x0 + 60, x1 - 60)
            cy = rnd.uniform(max(y0, -150) + 50, min(y1, 420) - 40)
            if cy <= y0 + 40:
                continue
            s = rnd.uniform(0.7, 1.2)
            for dx, dy, rr in ((-40, 10, 36), (0, -8, 48), (44, 4, 40), (74, 16, 28), (-70, 20, 24)):
                out.append({"circle": [r1(cx + dx * s), r1(cy + dy * s), r1(rr * s)], "fill": "#ffffff", "opacity": 0.85})
        return out
    return draw


def bubbles(seed, count):
    def draw(x0, x1, y0, y1, top, bottom):
        rnd = random.Random(f"{seed}:{x0}:{y0}")
        out = []
        for _ in range(count):
            cx, cy, rr = rnd.uniform(x0 + 20, x1 - 20), rnd.uniform(y0 + 20, y1 - 20), rnd.uniform(10, 26)
            out.append({"circle": [r1(cx), r1(cy), r1(rr)], "fill": "#ffffff20", "stroke": "#ffffff", "width": 3, "opacity": 0.6})
            out.append({"ellipse": [r1(cx - rr * 0.35), r1(cy - rr * 0.4), r1(rr * 0.25), r1(rr * 0.14)], "fill": "#ffffff", "opacity": 0.7})
        return out
    return draw


# A band: rows y0..y1 of the stage's edge (None: open towards the screen's edge), its fill,
# and what is drawn on it. Later bands lie over earlier ones. The wings lie over the stage's
# own background art (which may stray a little past the stage), never over the stage itself.
def band(y0, y1, fill, *decorations, stroke=None, width=None):
    return {"y0": y0, "y1": y1, "fill": fill, "decorations": decorations, "stroke": stroke, "width": width}


def draw_area(bands, x0, x1, y0, y1):
    prims = []
    for b in bands:
        top = -MY if b["y0"] is None else b["y0"]
        bottom = H + MY if b["y1"] is None else b["y1"]
        a, z = max(top, y0), min(bottom, y1)
        if z <= a:
            continue
        if b["fill"] is not None:
            prims.append(rect(x0, a, x1 - x0, z - a, b["fill"]))
        if b["stroke"]:
            # Edged along its length only: no end where the wing meets the stage.
            prims += lines([(x0, y, x1, y) for y in (top, bottom) if a <= y <= z], b["stroke"], b["width"])
        for d in b["decorations"]:
            prims += d(x0, x1, a, z, top, bottom)
    return prims


def wings(name, bands):
    # Left and right run the screen's whole height; top and bottom only the stage's width.
    areas = [("left", -MX, 0, -MY, H + MY), ("right", W, W + MX, -MY, H + MY),
             ("top", 0, W, -MY, 0), ("bottom", 0, W, H, H + MY)]
    children = []
    for side, x0, x1, y0, y1 in areas:
        prims = draw_area(bands, x0, x1, y0, y1)
        if prims:
            children.append({"name": side, "shape": prims, "mouseEnabled": False})
    return {"class": name, "frames": 1, "children": children}


def foam(name, back, front, step_back, step_front, seed):
    # The suds along the bottom of the start and end pages, continued past the stage's sides
    # and, below it, as a bank of suds down to the screen's edge.
    rnd = random.Random(seed)
    children = []
    for side, x0, x1, y_top in (("left", -MX - 60, -40, back[0]), ("right", W + 40, W + MX + 60, back[0]),
                                ("bottom", -MX - 60, W + MX + 60, H + 12)):
        outline, white, shine = [], [], []
        body_top = back[0] if side != "bottom" else y_top
        outline.append(rect(x0 - 10, body_top, x1 - x0 + 20, H + MY - body_top, "#ffffff"))
        for (y, r, step, stroke_w) in ((back + (step_back, 7), front + (step_front, 6)) if side != "bottom"
                                       else (((y_top, front[1]) + (step_front, 6)),)):
            x = x0
            while x <= x1:
                cy, cr = y + rnd.uniform(-12, 16), r * rnd.uniform(0.8, 1.15)
                outline.append({"circle": [r1(x), r1(cy), r1(cr)], "fill": "#8cc9ea", "stroke": "#8cc9ea", "width": stroke_w})
                white.append({"circle": [r1(x), r1(cy), r1(cr)], "fill": "#ffffff"})
                if step == step_back or side == "bottom":
                    shine.append({"ellipse": [r1(x + 8), r1(cy - cr * 0.45), r1(cr * 0.28), r1(cr * 0.14)], "fill": "#e6f6fd"})
                x += step
        # The bank's own outline is only its top: its body is white to the edge.
        body = [rect(x0 - 10, body_top, x1 - x0 + 20, H + MY - body_top, "#ffffff")]
        children.append({"name": side, "shape": outline[1:] + body + white + shine, "mouseEnabled": False})
    return {"class": name, "frames": 1, "children": children}


def foam_sheet():
    # The screen wipe's sheet of suds (MaskAnim's foamsheet) is 1360 wide and ends in a wavy
    # edge at y 808-815. These pieces lie behind it: two widen it with the same wavy edge, and
    # one below carries all of it further down, so the wipe covers any screen.
    rnd = random.Random("sheet")
    fill = linear(-560, 860, [[0, "#e4f6ff"], [0.6, "#ffffff"], [1, "#f2fbff"]])
    step = 56.7

    def wave(x_from, x_to, y):
        # Scallops between x_from and x_to (either way), as the sheet's own edge.
        out, x, k = "", x_from, 0
        direction = 1 if x_to > x_from else -1
        while (x_to - x) * direction > 0.01:
            nx = x + direction * min(step, abs(x_to - x))
            out += f" Q {r1((x + nx) / 2)} {y + (65 if k % 2 == 0 else 85)} {r1(nx)} {y - (7 if k % 2 == 0 else 0)}"
            x, k = nx, k + 1
        return out

    def bubbles_in(x0, x1, y0, y1):
        prims = []
        for _ in range(int((x1 - x0) * (y1 - y0) / 30000)):
            cx, cy, rr = rnd.uniform(x0 + 30, x1 - 30), rnd.uniform(y0 + 30, y1 - 40), rnd.uniform(18, 50)
            prims.append({"circle": [r1(cx), r1(cy), r1(rr)], "fill": "#ffffff", "stroke": "#bfe4f7", "width": 4})
            prims.append({"ellipse": [r1(cx - rr * 0.35), r1(cy - rr * 0.4), r1(rr * 0.3), r1(rr * 0.17)], "fill": "#d8f0fc"})
        return prims

    def side(x_inner, x_outer):
        edge = 815
        body = f"M {x_inner} -560 L {x_outer} -560 L {x_outer} {edge}" + wave(x_outer, x_inner, edge) + " Z"
        outline = f"M {x_inner} -560 L {x_outer} -560 L {x_outer} {edge}" + wave(x_outer, x_inner, edge)
        lo, hi = sorted((x_inner, x_outer))
        return [{"path": outline, "stroke": "#8cc9ea", "width": 8}, {"path": body, "fill": fill}] + bubbles_in(lo, hi, -560, edge)

    x0, x1, bottom = -MX - 40, W + MX + 40, 815 + MY
    body = f"M {x0} 790 L {x1} 790 L {x1} {bottom}" + wave(x1, x0, bottom) + " Z"
    outline = f"M {x0} 790 L {x0} {bottom} M {x1} 790 L {x1} {bottom}" + wave(x1, x0, bottom)
    under = [{"path": outline, "stroke": "#8cc9ea", "width": 8}, {"path": body, "fill": fill}] + bubbles_in(x0, x1, 860, bottom)
    children = [{"name": "bottom", "shape": under, "mouseEnabled": False},
                {"name": "left", "shape": side(-40, -MX - 40), "mouseEnabled": False},
                {"name": "right", "shape": side(W + 40, W + MX + 40), "mouseEnabled": False}]
    return {"class": "FoamSheetWings", "frames": 1, "children": children}


def classes():
    water = [band(688, None, None, waves(688, 80, 12, linear(688, 768, [[0, "#8fe0fa"], [1, "#45b3e6"]]), "#3a9fd4", 4),
                  dashes(718, 160, 40, 50, "#ffffff", 5, 0.55))]
    start = [band(None, None, linear(0, 768, [[0, "#62c3ff"], [0.75, "#d4f1ff"], [1, "#e8f8ff"]]), clouds("start", 3),
                  bubbles("start", 3))] + water
    end = [band(None, None, linear(0, 768, [[0, "#6ecbff"], [1, "#e3f6ff"]]), clouds("end", 2))] + water
    preloader = [band(None, 712, linear(0, 768, [[0, "#c9eefc"], [1, "#e9f8fe"]]), tiles(96, "#ade0f4"), bubbles("pre", 3)),
                 band(712, None, linear(712, 768, [[0, "#ffffff"], [1, "#e3f4fc"]]))]
    selection = [band(None, 600, linear(0, 600, [[0, "#bdeafc"], [1, "#e4f6fe"]]), tiles(96, "#a2daf2"), bubbles("sel", 3)),
                 band(600, None, linear(600, 768, [[0, "#a8def2"], [1, "#76c2e3"]]), slants(160, 80, -60 / 168, "#8fcfe9")),
                 band(588, 610, "#ffffff", stroke="#8cc9ea", width=4)]
    level1 = [band(None, 600, linear(0, 600, [[0, "#c6f0ff"], [1, "#e9fbff"]]), tiles(80, "#b2e4f5")),
              band(608, None, linear(608, 768, [[0, "#ffe2a8"], [1, "#ffc978"]]), slants(130, 100, -60 / 160, "#f2b35f"),
                   rows([680], "#f2b35f", 3)),
              band(590, 610, "#ffffff", stroke="#8cc9ea", width=4)]
    level2 = [band(None, 480, linear(0, 480, [[0, "#f3d9ff"], [1, "#e4c2fb"]]),
                   dots(80, [-120, -40, 40, 120, 200, 280, 360, 440], 7, "#ffffff", 0.5)),
              band(488, None, linear(480, 768, [[0, "#f5c27a"], [1, "#e39a4c"]]),
                   bricks([530, 585, 640, 695, 750, 805, 860, 915], 240, 60, "#c8803a")),
              band(462, 488, "#ffffff", stroke="#b48cd8", width=4)]
    level3 = [band(None, 480, linear(0, 480, [[0, "#ffe3b8"], [1, "#f7c98a"]]),
                   rows([-144, -76, -8, 60, 128, 196, 264, 332, 400, 468], "#d8a868", 4)),
              band(480, None, linear(488, 768, [[0, "#ffc9a0"], [1, "#f59a6a"]]), slants(110, -40, -40 / 288, "#e07a4a")),
              band(462, 488, "#ffffff", stroke="#c98a4a", width=4)]
    level4 = [band(None, 560, linear(0, 500, [[0, "#7fd0ff"], [1, "#d9f4ff"]]), clouds("l4", 2)),
              band(300, 560, None, hills(420, 390, 50, 440, "#9fe38a"), hills(470, 460, 40, 640, "#7ec850")),
              band(560, None, linear(560, 768, [[0, "#c9d3e0"], [1, "#9ba3b5"]]), rows([560], "#ffffff", 8),
                   dashes(690, 160, 20, 70, "#ffffff", 8))]
    out = [wings(n, b) for n, b in (("StartWings", start), ("EndWings", end), ("PreloaderWings", preloader),
                                     ("SelectionWings", selection), ("L1Wings", level1), ("L2Wings", level2),
                                     ("L3Wings", level3), ("L4Wings", level4))]
    out.append(foam("StartFoamWings", (632, 70), (716, 30), 92, 46, "startfoam"))
    out.append(foam("EndFoamWings", (675, 52), (730, 26), 80, 44, "endfoam"))
    out.append(foam_sheet())
    return out


def render():
    doc = {"classes": classes()}
    text = json.dumps(doc, indent=1, separators=(",", ": "))
    return text + "\n"


def main():
    return write_or_check([(OUT.name, OUT, render())])


if __name__ == "__main__":
    sys.exit(main())
