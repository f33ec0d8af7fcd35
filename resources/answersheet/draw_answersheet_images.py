#!/usr/bin/env python3
"""Draws the answer-sheet pictures: the student's result pictures (right and wrong) and the
close and warning glyphs of the answer-sheet dialogs (PNG, straight alpha).  The teacher's
stage buttons use the board's hand-up pictures (resources/board/draw_board_images.py).

Pure Python (zlib only); rerun it after changing a drawing:
    python3 resources/answersheet/draw_answersheet_images.py
Shapes are given in the widget's own pixels and painted at twice that size, so the
pictures stay sharp at 144 dpi; each pixel is sampled 4 x 4.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
from drawing import (circle, hex_colour, line, polygon, polyline, rect, render,  # noqa: E402
                     union, write_png)

OUT = os.path.join(HERE, "res", "default")
SCALE = 2

WHITE = hex_colour("#FFFFFF")
GREEN = hex_colour("#46C070")
ORANGE = hex_colour("#EF9035")
SOFT = hex_colour("#FFFFFF", 0.7)


def save(folder, name, width, height, layers):
    write_png(os.path.join(OUT, folder, name), width * SCALE, height * SCALE,
              render(width * SCALE, height * SCALE, layers, samples=4, scale=SCALE))


def sparkles(colour):
    """Small four-pointed stars around the badge of a result picture."""
    def star(cx, cy, r):
        return polygon([(cx, cy - r), (cx + r * 0.25, cy - r * 0.25), (cx + r, cy),
                        (cx + r * 0.25, cy + r * 0.25), (cx, cy + r), (cx - r * 0.25, cy + r * 0.25),
                        (cx - r, cy), (cx - r * 0.25, cy - r * 0.25)])
    return [(union(star(20, 28, 8), star(112, 22, 6), star(116, 104, 7), star(18, 108, 5)), colour)]


def result_right():
    # A green badge with a white tick, on a soft halo (132 x 132).
    tick = polyline([(44, 68), (60, 84), (90, 50)], 9)
    return sparkles(hex_colour("#FFD66B")) + [
        (circle(66, 66, 52), hex_colour("#46C070", 0.25)),
        (circle(66, 66, 42), GREEN),
        (tick, WHITE),
    ]


def result_fault():
    # An orange badge with a white cross.
    cross = union(line(50, 50, 82, 82, 9), line(82, 50, 50, 82, 9))
    return sparkles(hex_colour("#FFFFFF", 0.5)) + [
        (circle(66, 66, 52), hex_colour("#EF9035", 0.25)),
        (circle(66, 66, 42), ORANGE),
        (cross, WHITE),
    ]


def close_glyph():
    return [(union(line(5, 5, 13, 13, 1.6), line(13, 5, 5, 13, 1.6)), SOFT)]


def warn_glyph():
    return [(circle(8, 8, 7), ORANGE), (rect(7.1, 3.5, 8.9, 9.5, 0.8), WHITE),
            (circle(8, 11.8, 1.1), WHITE)]


def main():
    save("dialog", "pic_answer_right.png", 132, 132, result_right())
    save("dialog", "pic_answer_fault.png", 132, 132, result_fault())
    save("dialog", "answer_close.png", 18, 18, close_glyph())
    save("dialog", "answer_warn.png", 16, 16, warn_glyph())


if __name__ == "__main__":
    main()
