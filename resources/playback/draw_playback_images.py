#!/usr/bin/env python3
"""Draws the replay players' control-bar pictures, the replay page's hide and show tabs
of the interactive page, and the camera preview's placeholder (PNG, straight alpha).

Pure Python (zlib only); rerun it after changing a drawing:
    python3 resources/playback/draw_playback_images.py
Shapes are given in the widget's own pixels and painted at twice that size (the
placeholder at its own size), each pixel sampled 4 x 4.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
from drawing import (circle, hex_colour, line, minus, outline, polygon,  # noqa: E402
                     rect, render, ring, union, write_png)

RES = os.path.join(HERE, "..")
SCALE = 2

NORMAL = hex_colour("#FFFFFF", 0.85)
HOVER = hex_colour("#FA8C16")
TAB = hex_colour("#0E0B1F", 0.75)
TAB_HOVER = hex_colour("#2B2547", 0.9)


def save(path, width, height, layers, scale=SCALE):
    write_png(os.path.join(RES, path), width * scale, height * scale,
              render(width * scale, height * scale, layers, samples=4, scale=scale))


# Control bar glyphs around (16, 16) in a 32 x 32 box.
def play():
    return polygon([(12, 9), (12, 23), (23.5, 16)])


def pause():
    return union(rect(11, 9, 14.2, 23, 1), rect(17.8, 9, 21, 23, 1))


def speaker():
    return polygon([(8, 13), (12, 13), (17, 8.5), (17, 23.5), (12, 19), (8, 19)])


def volume():
    waves = union(minus(ring(17, 16, 5.5, 1.6), rect(0, 0, 18.5, 32)),
                  minus(ring(17, 16, 9, 1.6), rect(0, 0, 19, 32)))
    return union(speaker(), waves)


def muted():
    return union(speaker(), line(20, 12.5, 26, 19.5, 1.8), line(26, 12.5, 20, 19.5, 1.8))


# Previous and next part around (8, 8) in a 16 x 16 box.
def step_next():
    return union(polygon([(3.5, 3.5), (3.5, 12.5), (10.5, 8)]), rect(10.8, 3.5, 12.6, 12.5, 0.5))


def step_prev():
    return union(polygon([(12.5, 3.5), (12.5, 12.5), (5.5, 8)]), rect(3.4, 3.5, 5.2, 12.5, 0.5))


# The interactive page's tabs, 72 x 64: a chevron that slides the page out (hide) or in.
def tab(chevron_right):
    xs = (32, 40) if chevron_right else (40, 32)
    chevron = union(line(xs[0], 22, xs[1], 32, 3), line(xs[1], 32, xs[0], 42, 3))
    return chevron


def camera_off():
    body = outline(52, 70, 128, 130, 10, 8)
    lens = polygon([(132, 92), (156, 78), (156, 122), (132, 108)])
    slash = line(48, 58, 152, 142, 8)
    return union(body, lens, slash)


def main():
    folder = "playback/res/default/playback/"
    for name, shape in (("play", play()), ("pause", pause()), ("volume", volume()),
                        ("muted", muted())):
        save(folder + name + ".png", 32, 32, [(shape, NORMAL)])
        save(folder + name + "_hover.png", 32, 32, [(shape, HOVER)])
    for name, shape in (("next", step_next()), ("prev", step_prev())):
        save(folder + name + ".png", 16, 16, [(shape, NORMAL)])
        save(folder + name + "_hover.png", 16, 16, [(shape, HOVER)])
    background = rect(0, 0, 72, 64, 10)
    for name, right in (("hide_interactive", True), ("show_interactive", False)):
        save(folder + name + "_normal.png", 72, 64, [(background, TAB), (tab(right), NORMAL)])
        save(folder + name + "_hover.png", 72, 64, [(background, TAB_HOVER), (tab(right), HOVER)])
    save("playback/res/default/seat/ic_video_disable.png", 200, 200,
         [(circle(100, 100, 96), hex_colour("#FFFFFF", 0.08)),
          (camera_off(), hex_colour("#FFFFFF", 0.55))], scale=1)


if __name__ == "__main__":
    main()
