#!/usr/bin/env python3
"""Draws the seat pictures: the placeholder of a video that is off (a crossed camera on a
soft disc) and the teacher's picture without a camera (a bust on a soft disc; PNG,
straight alpha).

Pure Python (zlib only); rerun it after changing a drawing:
    python3 resources/seat/draw_seat_images.py
Shapes are given in the widget's own pixels and painted at twice that size.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
from drawing import (circle, ellipse, hex_colour, line, minus, polygon, rect, render,  # noqa: E402
                     union, write_png)

OUT = os.path.join(HERE, "res", "default", "seat")
SCALE = 2


def main():
    plate = circle(100, 100, 56)
    body = rect(66, 82, 118, 118, 8)
    lens = polygon([(121, 92), (138, 80), (138, 120), (121, 108)])
    slash = line(70, 70, 134, 130, 7)
    layers = [(plate, hex_colour("#FFFFFF", 0.12)), (union(body, lens), hex_colour("#8C84B8")),
              (slash, hex_colour("#3D3470")), (line(70, 66, 134, 126, 5), hex_colour("#8C84B8"))]
    write_png(os.path.join(OUT, "ic_video_disable.png"), 200 * SCALE, 200 * SCALE,
              render(200 * SCALE, 200 * SCALE, layers, samples=2, scale=SCALE))

    # The teacher: a bust with a collar.
    plate = circle(100, 100, 96)
    head = circle(100, 76, 32)
    shoulders = minus(ellipse(100, 170, 62, 56), rect(0, 186, 200, 200))
    collar = polygon([(86, 116), (114, 116), (100, 140)])
    layers = [(plate, hex_colour("#FFFFFF", 0.14)), (head, hex_colour("#C9C3EA")),
              (shoulders, hex_colour("#C9C3EA")), (collar, hex_colour("#3D3470"))]
    write_png(os.path.join(OUT, "ic_teacher_bg.png"), 200 * SCALE, 200 * SCALE,
              render(200 * SCALE, 200 * SCALE, layers, samples=2, scale=SCALE))


if __name__ == "__main__":
    main()
