#!/usr/bin/env python3
"""Draws the web view's reload button, normal and hovered.

Pure Python (zlib only), with the PNG writer and painter of resources/drawing.py; rerun
it after changing the drawing:
    python3 resources/webview/draw_images.py
Drawn at twice the button's 96-dpi size (32 x 32) so that it stays sharp when scaled.
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
from drawing import circle, render_coverage, write_png  # noqa: E402

SIZE = 64
CENTRE = SIZE / 2


def arc(r, width, start_deg, end_deg):
    """A ring of the given width from start to end angle (degrees, clockwise from 3 o'clock)."""
    inner = r - width / 2
    outer = r + width / 2

    def cover(x, y):
        dx, dy = x - CENTRE, y - CENTRE
        d2 = dx * dx + dy * dy
        if not inner * inner <= d2 <= outer * outer:
            return 0.0
        angle = math.degrees(math.atan2(dy, dx)) % 360
        return 1.0 if start_deg <= angle <= end_deg else 0.0
    return cover


def triangle(a, b, c):
    def side(p, q, x, y):
        return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0])

    def cover(x, y):
        s1, s2, s3 = side(a, b, x, y), side(b, c, x, y), side(c, a, x, y)
        return 1.0 if (s1 >= 0 and s2 >= 0 and s3 >= 0) or (s1 <= 0 and s2 <= 0 and s3 <= 0) else 0.0
    return cover


def reload_icon(background):
    r = 15
    # The arrow's head at the arc's open end (the top right), pointing along the turn.
    end = math.radians(300)
    tip = (CENTRE + r * math.cos(end), CENTRE + r * math.sin(end))
    head = triangle((tip[0] - 9, tip[1] - 8), (tip[0] + 9, tip[1] - 4), (tip[0] + 1, tip[1] + 10))
    return render_coverage(SIZE, SIZE, [
        (circle(CENTRE, CENTRE, 30), background),
        (arc(r, 6, 0, 290), (255, 255, 255, 255)),
        (head, (255, 255, 255, 255)),
    ])


def main():
    folder = os.path.join(HERE, "res", "default", "board")
    os.makedirs(folder, exist_ok=True)
    for name, background in (("ic_Refresh_normal.png", (59, 51, 102, 170)),
                             ("ic_Refresh_hover.png", (239, 144, 53, 235))):
        write_png(os.path.join(folder, name), SIZE, SIZE, reload_icon(background))


if __name__ == "__main__":
    main()
