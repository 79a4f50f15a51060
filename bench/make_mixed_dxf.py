#!/usr/bin/python3
"""Writes the second drawing of the DXF reading benchmark with ezdxf: about
16 MB in 100,000 entities of model space, mixed the way a floor plan mixes
them: lines, polylines with arcs (bulges), arcs, circles, texts and
references to three small blocks (a door, a table, a window) placed turned,
at uniform and uneven scales and mirrored. The numbers come from a
seeded generator, so every run writes the same drawing.

Usage: make_mixed_dxf.py OUTPUT.dxf [ENTITIES]
"""
import math
import random
import sys

import ezdxf


def make_blocks(doc):
    door = doc.blocks.new(name="Puerta")
    door.add_line((0, 0), (0, 0.9))
    door.add_arc((0, 0), 0.9, 0, 90)

    table = doc.blocks.new(name="Mesa")
    table.add_circle((0, 0), 0.6)
    table.add_arc((0.95, 0), 0.3, 120, 240)

    window = doc.blocks.new(name="Ventana")
    window.add_lwpolyline([(0, 0, 0), (1.2, 0, 0.2), (1.2, 0.15, 0), (0, 0.15, 0)], format="xyb", close=True)
    window.add_line((0, 0.075), (1.2, 0.075))


def r3(v):
    """A number to three decimals, as drawings keep millimetres."""
    return round(v, 3)


def bulged_points(rng, x, y, n):
    pts = []
    for k in range(n):
        b = rng.choice((0.0, 0.0, 0.25, -0.4, 1.0, 0.1))
        pts.append((x + k * 0.7 + r3(rng.uniform(-0.1, 0.1)), y + (k % 2) * 0.5 + r3(rng.uniform(-0.1, 0.1)), b))
    return pts


def main():
    out = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 100000
    rng = random.Random(20261217)
    doc = ezdxf.new("R2000")
    for i in range(20):
        doc.layers.add("Capa%d" % i, color=1 + i % 7)
    make_blocks(doc)
    msp = doc.modelspace()
    blocks = ("Puerta", "Mesa", "Ventana")
    for i in range(count):
        x, y = (i % 300) * 12.0, (i // 300) * 12.0
        attribs = {"layer": "Capa%d" % (i % 20)}
        if i % 3 == 0:
            attribs["color"] = 1 + i % 7
        kind = i % 10
        if kind in (0, 1):
            msp.add_lwpolyline(bulged_points(rng, x, y, rng.randint(4, 9)), format="xyb", close=(i % 4 == 0),
                               dxfattribs=attribs)
        elif kind == 2:
            # Turned, then at a uniform scale (one factor on all three axes,
            # as CAD programs place a block at a single scale), mirrored, or
            # at uneven scales in the plane.
            s = rng.choice((0.5, 1.0, 2.0, 2.5))
            sx, sy, sz = ((s, s, s), (-s, s, s), (s, s * 0.6, 1.0))[(i // 10) % 3]
            attribs.update({"rotation": r3(rng.uniform(0, 360)), "xscale": sx, "yscale": sy, "zscale": sz})
            msp.add_blockref(blocks[(i // 30) % 3], (x, y), dxfattribs=attribs)
        elif kind in (3, 4):
            start = r3(rng.uniform(0, 360))
            msp.add_arc((x, y), r3(rng.uniform(0.5, 5)), start, r3(start + rng.uniform(10, 300)), dxfattribs=attribs)
        elif kind == 5:
            msp.add_circle((x, y), r3(rng.uniform(0.5, 5)), dxfattribs=attribs)
        elif kind == 6:
            attribs.update({"height": 0.35, "rotation": rng.choice((0, 90, 30))})
            msp.add_text("Estancia %d" % i, dxfattribs=attribs).set_placement((x, y))
        else:
            msp.add_line((x, y), (x + r3(rng.uniform(-6, 6)), y + r3(rng.uniform(-6, 6))), dxfattribs=attribs)
    doc.saveas(out)


if __name__ == "__main__":
    main()
