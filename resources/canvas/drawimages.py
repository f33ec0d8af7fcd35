#!/usr/bin/env python3
"""Draws the board's PNG images (image delete button, mark stamps and mark pop-up parts).

Pure Python (zlib only), with the PNG writer of resources/drawing.py; rerun it after
changing a drawing:
    python3 resources/canvas/drawimages.py
Shapes are signed-distance figures with a one-pixel soft edge, so the output is
anti-aliased without any imaging library.
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
from drawing import write_png  # noqa: E402


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[(0, 0, 0, 0)] * w for _ in range(h)]

    def blend(self, x, y, rgba, cover):
        if cover <= 0 or not (0 <= x < self.w and 0 <= y < self.h):
            return
        r, g, b, a = rgba
        sa = a / 255.0 * min(cover, 1.0)
        dr, dg, db, da = self.px[y][x]
        da_f = da / 255.0
        oa = sa + da_f * (1 - sa)
        if oa <= 0:
            return
        mix = lambda s, d: int(round((s * sa + d * da_f * (1 - sa)) / oa))
        self.px[y][x] = (mix(r, dr), mix(g, dg), mix(b, db), int(round(oa * 255)))

    def fill(self, sdf, rgba):
        for y in range(self.h):
            for x in range(self.w):
                d = sdf(x + 0.5, y + 0.5)
                self.blend(x, y, rgba, 0.5 - d)

    def save(self, path):
        write_png(path, self.w, self.h, self.px)


def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ring(cx, cy, r, half):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - half


def segment(ax, ay, bx, by, half):
    def sdf(x, y):
        vx, vy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy)))
        return math.hypot(x - ax - t * vx, y - ay - t * vy) - half
    return sdf


def box(x0, y0, x1, y1, radius=0.0):
    def sdf(x, y):
        cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
        hx, hy = (x1 - x0) / 2 - radius, (y1 - y0) / 2 - radius
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        outside = math.hypot(max(qx, 0), max(qy, 0))
        return outside + min(max(qx, qy), 0) - radius
    return sdf


WHITE = (255, 255, 255, 255)
BASE = os.path.join(HERE, "res", "default", "board") + os.sep


def delete_button():
    c = Canvas(36, 36)
    c.fill(circle(18, 18, 16), (235, 64, 52, 255))
    c.fill(segment(12, 12, 24, 24, 1.6), WHITE)
    c.fill(segment(24, 12, 12, 24, 1.6), WHITE)
    c.save(BASE + "shape_image-del.png")


def stamp(name, colour, glyph):
    c = Canvas(118, 118)
    c.fill(ring(59, 59, 52, 3.5), colour)
    c.fill(ring(59, 59, 43, 1.2), colour)
    for sdf in glyph:
        c.fill(sdf, colour)
    c.save(BASE + "markbutton/" + name)


def mark_images():
    red, orange, green = (246, 73, 60, 230), (255, 130, 73, 230), (0, 204, 116, 230)
    # tutor: an exclamation mark; remind: a clock; self: a tick.
    stamp("mark_tutor.png", red, [segment(59, 32, 59, 68, 5), circle(59, 84, 5.5)])
    stamp("mark_remind.png", orange, [ring(59, 59, 24, 3), segment(59, 59, 59, 43, 3),
                                      segment(59, 59, 71, 66, 3)])
    stamp("mark_self.png", green, [segment(37, 60, 53, 76, 5), segment(53, 76, 82, 44, 5)])

    v = Canvas(1, 14)
    v.fill(box(0, 0, 1, 14), (255, 255, 255, 80))
    v.save(BASE + "markbutton/mark_vline.png")
    h = Canvas(80, 1)
    h.fill(box(0, 0, 80, 1), (255, 255, 255, 50))
    h.save(BASE + "markbutton/mark_hline.png")

    for name, fill in (("mark_check_hover.png", (0, 204, 116, 255)),
                       ("mark_check_pressed.png", (0, 150, 86, 255))):
        k = Canvas(16, 16)
        k.fill(box(1, 1, 15, 15, 3), fill)
        k.fill(segment(4.5, 8, 7, 10.5, 1.2), WHITE)
        k.fill(segment(7, 10.5, 11.5, 5.5, 1.2), WHITE)
        k.save(BASE + "markbutton/" + name)

    i = Canvas(24, 24)
    i.fill(box(5, 3, 19, 21, 2), (218, 218, 225, 255))
    i.fill(segment(8, 9, 16, 9, 0.9), (21, 21, 22, 255))
    i.fill(segment(8, 13, 16, 13, 0.9), (21, 21, 22, 255))
    i.fill(segment(8, 17, 13, 17, 0.9), (21, 21, 22, 255))
    i.save(BASE + "markbutton/mark_icon.png")


if __name__ == "__main__":
    delete_button()
    mark_images()
