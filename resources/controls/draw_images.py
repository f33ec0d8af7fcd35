#!/usr/bin/env python3
"""Draws the simple images of the base controls, the classroom dialogs and BaseWidgets.

Pure Python (zlib only) so it runs anywhere, with the PNG writer, shapes and coverage
painter of resources/drawing.py; rerun it after changing a drawing:
    python3 resources/controls/draw_images.py
"""
import math
import os
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "resources"))
from drawing import circle, render_coverage, union, write_png  # noqa: E402
from drawing import line as segment  # noqa: E402


def shadow(path, size, inner, blur, alpha):
    """A nine-slice shadow: white inner rectangle, soft dark edge fading outwards."""
    left, top, right, bottom = inner
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            cx, cy = x + 0.5, y + 0.5
            dx = max(left - cx, 0, cx - (size - right))
            dy = max(top - cy, 0, cy - (size - bottom))
            d = math.hypot(dx, dy)
            if d == 0:
                row.append((255, 255, 255, 255))
            else:
                a = alpha * max(0.0, 1 - d / blur) ** 2
                row.append((0, 0, 0, int(round(a * 255))))
        rows.append(row)
    write_png(path, size, size, rows)


def main():
    controls = os.path.join(ROOT, "resources", "controls", "res", "default")
    classroom = os.path.join(ROOT, "resources", "classroom", "res", "default")
    widgets = os.path.join(ROOT, "BaseWidgets", "res")

    # Dialog shadow frames: slices 8 top, 12 left/right, 16 bottom.
    shadow(os.path.join(controls, "common", "new_style", "win_shadow.png"), 48,
           (12, 8, 12, 16), 12, 0.35)
    shadow(os.path.join(controls, "common", "new_style", "inner_shadow.png"), 48,
           (12, 8, 12, 16), 10, 0.22)

    # Warning icon of the pill toast: amber disc with a white exclamation mark.
    warn = render_coverage(32, 32, [
        (circle(16, 16, 15), (255, 170, 40, 255)),
        (segment(16, 8, 16, 18, 3.6), (255, 255, 255, 255)),
        (circle(16, 23.5, 2.1), (255, 255, 255, 255)),
    ])
    write_png(os.path.join(controls, "public", "ic_warn.png"), 32, 32, warn)

    # Close buttons of the classroom dialogs: a light cross, brighter disc on hover, and a
    # dark cross for dialogs recoloured to a light panel.
    cross = union(segment(11, 11, 21, 21, 2.2), segment(21, 11, 11, 21, 2.2))
    write_png(os.path.join(classroom, "public", "close_normal.png"), 32, 32,
              render_coverage(32, 32, [(cross, (255, 255, 255, 190))]))
    write_png(os.path.join(classroom, "public", "close_hover.png"), 32, 32,
              render_coverage(32, 32, [(circle(16, 16, 13), (255, 255, 255, 40)),
                              (cross, (255, 255, 255, 255))]))
    write_png(os.path.join(classroom, "public", "close_dark.png"), 32, 32,
              render_coverage(32, 32, [(cross, (84, 88, 92, 230))]))

    # Icon of the message box's notices ("info"): blue disc with a white "i".
    info = render_coverage(32, 32, [
        (circle(16, 16, 15), (48, 145, 255, 255)),
        (circle(16, 9.5, 2.1), (255, 255, 255, 255)),
        (segment(16, 14, 16, 23.5, 3.4), (255, 255, 255, 255)),
    ])
    write_png(os.path.join(controls, "messagebox", "info.png"), 32, 32, info)

    # Page navigator arrows.
    for name, colour in (("normal", (96, 98, 112, 255)), ("hover", (29, 160, 122, 255))):
        left = union(segment(18, 9, 12, 15, 2.4), segment(12, 15, 18, 21, 2.4))
        right = union(segment(12, 9, 18, 15, 2.4), segment(18, 15, 12, 21, 2.4))
        write_png(os.path.join(widgets, "navigator", "prev_%s.png" % name), 30, 30,
                  render_coverage(30, 30, [(left, colour)]))
        write_png(os.path.join(widgets, "navigator", "next_%s.png" % name), 30, 30,
                  render_coverage(30, 30, [(right, colour)]))


if __name__ == "__main__":
    main()
