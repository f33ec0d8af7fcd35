#!/usr/bin/env python3
"""Draws the pictures of the teacher's interaction dialogs: the refresh glyph of the
interactive result and the radio indicators of the quiz contest (PNG, straight alpha).

Pure Python (zlib only); rerun it after changing a drawing:
    python3 resources/interactions/draw_interactions_images.py
Shapes are given in the widget's own pixels and painted at twice that size (the "@2x"
pictures) and at that size; each pixel is sampled 4 x 4.
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
from drawing import circle, hex_colour, polygon, render, ring, write_png  # noqa: E402

OUT = os.path.join(HERE, "res", "default")

BLUE = hex_colour("#3098FF")
ORANGE = hex_colour("#EF9035")
EDGE = hex_colour("#FFFFFF", 0.6)


def save(folder, name, size, layers):
    for scale, suffix in ((1, ""), (2, "@2x")):
        stem, ext = os.path.splitext(name)
        write_png(os.path.join(OUT, folder, stem + suffix + ext), size * scale, size * scale,
                  render(size * scale, size * scale, layers, samples=4, scale=scale))


def arc(cx, cy, r, width, start_deg, end_deg):
    """A ring segment from start to end (degrees, counter-clockwise from +x, y down)."""
    band = ring(cx, cy, r, width)

    def shape(x, y):
        if not band(x, y):
            return False
        angle = math.degrees(math.atan2(cy - y, x - cx)) % 360
        return start_deg <= angle <= end_deg
    return shape


def refresh():
    # An open circle with an arrow head at its upper end (16 x 16).
    head = polygon([(13.6, 2.2), (14.2, 7.4), (9.2, 6.0)])
    return [(arc(8, 8, 6, 1.8, 40, 330), BLUE), (head, BLUE)]


def radio_checked():
    return [(ring(10, 10, 9, 1.5), ORANGE), (circle(10, 10, 5), ORANGE)]


def radio_unchecked():
    return [(ring(10, 10, 9, 1.5), EDGE)]


if __name__ == "__main__":
    save("common", "refresh.png", 16, refresh())
    save("public", "radio_button_checked.png", 20, radio_checked())
    save("public", "radio_button_unchecked.png", 20, radio_unchecked())
