#!/usr/bin/env python3
"""Draws the iPad mirroring page's pictures: the guide's background and its illustration
of an iPad mirroring to the classroom (PNG, straight alpha).

Pure Python (zlib only); rerun it after changing a drawing:
    python3 resources/airplay/draw_airplay_images.py
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
from drawing import (circle, hex_colour, minus, polygon, rect, render,  # noqa: E402
                     ring, union, write_png)

FOLDER = os.path.join(HERE, "res", "default", "board", "airplay")


def save(name, width, height, layers, scale=1):
    write_png(os.path.join(FOLDER, name), width * scale, height * scale,
              render(width * scale, height * scale, layers, samples=4, scale=scale))


# The guide's background, 420 x 300, stretched over the page: a quiet field with two soft
# rings.
def background():
    field = rect(0, 0, 420, 300)
    glow = union(ring(70, 250, 90, 14), ring(370, 40, 70, 10))
    return [(field, hex_colour("#1F1C2E")), (glow, hex_colour("#2B2547"))]


# The illustration, 206 x 302: an iPad upright with the mirroring mark on its screen.
def ipad():
    body = rect(23, 21, 183, 281, 16)
    screen = rect(33, 37, 173, 261, 4)
    button = circle(103, 271, 5)
    mark_screen = minus(rect(68, 110, 138, 160, 5), rect(74, 116, 132, 154, 2))
    mark_arrow = polygon([(103, 142), (86, 178), (120, 178)])
    return [(body, hex_colour("#BD99FF")), (screen, hex_colour("#282347")),
            (button, hex_colour("#282347")),
            (union(mark_screen, mark_arrow), hex_colour("#FF8613"))]


def main():
    os.makedirs(FOLDER, exist_ok=True)
    save("ipad_backgroud.png", 420, 300, background())
    save("ipad_left.png", 206, 302, ipad(), scale=2)


if __name__ == "__main__":
    main()
