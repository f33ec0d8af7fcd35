#!/usr/bin/env python3
"""Draws the seat rows' pictures: the rotation button of the seat column (74 x 33, a pill
at the column's foot with two arrows turning round) and of the row above the board
(33 x 74, the same turned upright), each normal, hovered and disabled; and the trophy
animation's cup (32 x 32) and its "+1" (17 x 12).

Pure Python (zlib only); rerun it after changing a drawing:
    python3 resources/seat/draw_row_images.py
Shapes are given in the widget's own pixels and painted at twice that size.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
from drawing import (hex_colour, line, minus, polygon, rect, render, ring, rotate,  # noqa: E402
                     union, write_png)

OUT = os.path.join(HERE, "res", "default", "seat")
SCALE = 2
GOLD = hex_colour("#FFC53D")

# Rotation button states: (pill, arrows).
STATES = {
    "normal": (hex_colour("#1E1A33", 0.85), hex_colour("#FFFFFF", 0.85)),
    "hover": (hex_colour("#6C5CE7", 0.95), hex_colour("#FFFFFF")),
    "disabled": (hex_colour("#1E1A33", 0.5), hex_colour("#FFFFFF", 0.3)),
}


def save(name, width, height, layers):
    write_png(os.path.join(OUT, name), width * SCALE, height * SCALE,
              render(width * SCALE, height * SCALE, layers, samples=2, scale=SCALE))


def turning_arrows(cx, cy):
    """Two arcs chasing each other round (cx, cy), each ending in an arrow head."""
    circle_line = ring(cx, cy, 8, 2)
    gaps = union(rect(cx - 2.5, cy - 10, cx + 2.5, cy - 5), rect(cx - 2.5, cy + 5, cx + 2.5, cy + 10))
    heads = union(polygon([(cx + 2, cy - 12.5), (cx + 2, cy - 3.5), (cx + 7, cy - 8)]),
                  polygon([(cx - 2, cy + 12.5), (cx - 2, cy + 3.5), (cx - 7, cy + 8)]))
    return union(minus(circle_line, gaps), heads)


def draw_rotation_buttons():
    for state, (pill_colour, arrow_colour) in STATES.items():
        pill = rect(0.5, 0.5, 73.5, 32.5, 16)
        save("ic_showmore_%s.png" % state, 74, 33,
             [(pill, pill_colour), (turning_arrows(37, 16.5), arrow_colour)])
        pill = rect(0.5, 0.5, 32.5, 73.5, 16)
        save("ic_showmore_top_%s.png" % state, 33, 74,
             [(pill, pill_colour), (rotate(turning_arrows(16.5, 37), 90, 16.5, 37), arrow_colour)])


def draw_trophy():
    cup = union(polygon([(7, 4), (25, 4), (23.6, 14), (19.6, 18), (12.4, 18), (8.4, 14)]),
                minus(ring(7.4, 9.6, 4.6, 2), rect(7.4, 0, 32, 32)),
                minus(ring(24.6, 9.6, 4.6, 2), rect(0, 0, 24.6, 32)),
                rect(14.4, 17, 17.6, 23.5), rect(9, 23.5, 23, 27.5, 1.4))
    shine = line(12, 7, 13, 13, 1.6)
    save("ic_trophy_animation.png", 32, 32, [(cup, GOLD), (shine, hex_colour("#FFF1C2"))])
    plus = union(rect(0.5, 5, 8.5, 7.5, 0.6), rect(3.25, 2, 5.75, 10.5, 0.6))
    one = union(rect(12, 1, 14.6, 11.5, 0.6), polygon([(12, 1), (13.2, 1), (13.2, 4.2), (9.6, 4.8)]))
    save("ic_trophy_plus.png", 17, 12, [(union(plus, one), GOLD)])


def main():
    draw_rotation_buttons()
    draw_trophy()


if __name__ == "__main__":
    main()
