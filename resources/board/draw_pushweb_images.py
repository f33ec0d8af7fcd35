#!/usr/bin/env python3
"""Draws the student's hide button of a pushed web page (72 x 64): a tab on the page's
right edge, rounded on its left, with an arrow pointing out to the right; a lighter face
under the pointer.

Pure Python (zlib only), with the shapes and the PNG writer of resources/drawing.py;
rerun it after changing a drawing:
    python3 resources/board/draw_pushweb_images.py
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
from drawing import hex_colour, polyline, rect, render, write_png  # noqa: E402


def save(name, face):
    width, height = 72, 64
    layers = [
        # The tab: rounded on the left, running off the right edge.
        (rect(8, 4, width + 20, height - 4, 20), hex_colour(face)),
        # An arrow to the right: the page slides out that way.
        (polyline([(30, 20), (42, 32), (30, 44)], 4), hex_colour("#FFFFFF")),
        (polyline([(42, 20), (54, 32), (42, 44)], 4), hex_colour("#FFFFFF", 0.6)),
    ]
    write_png(os.path.join(HERE, "res", "default", "board", "PushWeb", name), width, height,
              render(width, height, layers))


def main():
    save("pushweb_normal.png", "#3B3366")
    save("pushweb_hover.png", "#EF9035")


if __name__ == "__main__":
    main()
