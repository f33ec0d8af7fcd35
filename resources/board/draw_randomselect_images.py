#!/usr/bin/env python3
"""Draws the random picker's pictures: the teacher's picker panel with its reel window,
the header strip, the stage, microphone, pick and close buttons in their looks, and the
students' small picker panel.

Pure Python (zlib only), with the shapes and the PNG writer of resources/drawing.py;
rerun it after changing a drawing:
    python3 resources/board/draw_randomselect_images.py
The pictures are style-sheet backgrounds, which Qt paints at their own size, so they are
drawn at the size the forms give them.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
from drawing import (circle, hex_colour, line, minus, outline, polygon, polyline, rect,  # noqa: E402
                     render, ring, union, write_png)

OUT = os.path.join(HERE, "res", "default", "board", "randomselect")

PANEL = hex_colour("#FFF3DC")
RIM = hex_colour("#E2A23B")
BAND = hex_colour("#C8372D")
WINDOW = hex_colour("#FFFFFF")
WINDOW_RIM = hex_colour("#F1C98A")
ORANGE = hex_colour("#F09035")
ORANGE_LIGHT = hex_colour("#F6B878")
GRAY = hex_colour("#BDBDBD")
GRAY_DARK = hex_colour("#8E8E8E")
GREEN = hex_colour("#3DBB61")
RED = hex_colour("#E5473A")
WHITE = hex_colour("#FFFFFF")


def save(name, width, height, layers, samples=3):
    write_png(os.path.join(OUT, name), width, height,
              render(width, height, layers, samples=samples))


def panel(width, height, window):
    """A rounded cream panel with a red band along its top and a white reel window."""
    x0, y0, x1, y1 = window
    return [(rect(0, 0, width, height, 18), RIM), (rect(4, 4, width - 4, height - 4, 15), PANEL),
            (rect(4, 4, width - 4, 14, 4), BAND),
            (rect(x0 - 4, y0 - 4, x1 + 4, y1 + 4, 12), WINDOW_RIM),
            (rect(x0, y0, x1, y1, 9), WINDOW),
            # faint lines where the neighbours of the chosen name sit
            (rect(x0 + 10, (y0 + y1) / 2 - 30, x1 - 10, (y0 + y1) / 2 - 29), WINDOW_RIM),
            (rect(x0 + 10, (y0 + y1) / 2 + 29, x1 - 10, (y0 + y1) / 2 + 30), WINDOW_RIM)]


def header():
    # "Only online students": a red pill with a person and a green online dot; the picker
    # writes the words to the right of the person.
    person = union(circle(14, 7.5, 3.2), rect(8.5, 11.5, 19.5, 17.5, 4))
    return [(rect(0, 0, 120, 21, 10.5), BAND), (person, WHITE), (circle(20.5, 15, 3.4), GREEN)]


def stage_button(face, arrow):
    up = union(polygon([(22.5, 11), (32, 22), (13, 22)]), rect(19, 21, 26, 33, 1.5))
    return [(circle(22.5, 22.5, 21), face), (up, arrow)]


def mic_button(face, slashed):
    body = union(rect(18, 9, 27, 26, 4.5), minus(ring(22.5, 21, 9, 2.2), rect(10, 10, 35, 21)),
                 rect(21.4, 30, 23.6, 35), rect(17, 34, 28, 36, 1))
    layers = [(circle(22.5, 22.5, 21), face), (body, WHITE)]
    if slashed:
        layers.append((line(13, 12, 32, 34, 3), WHITE))
    return layers


def pick_button(face, glyph):
    return [(rect(0, 0, 240, 64, 32), face), (rect(3, 3, 237, 40, 28), hex_colour("#FFFFFF", 0.18)),
            (glyph, WHITE)]


def die():
    # A die showing five, in the button's middle.
    pips = union(*[circle(120 + dx, 32 + dy, 3.2)
                   for dx, dy in ((-9, -9), (9, -9), (0, 0), (-9, 9), (9, 9))])
    return minus(rect(102, 14, 138, 50, 7), pips)


def dots():
    return union(*[circle(120 + dx, 32, 5) for dx in (-18, 0, 18)])


def again():
    # A circular arrow: most of a ring and its head.
    arc = minus(ring(120, 32, 15, 5), polygon([(120, 32), (140, 10), (140, 32)]))
    head = polygon([(128, 12), (142, 14), (132, 25)])
    return union(arc, head)


def close_button():
    cross = union(line(14, 14, 26, 26, 3), line(26, 14, 14, 26, 3))
    return [(circle(20, 20, 14), BAND), (ring(20, 20, 14, 2), WHITE), (cross, WHITE)]


def main():
    save("selector_random.png", 410, 294, panel(410, 294, (59, 43, 220, 161)), samples=2)
    save("selector_rect.png", 120, 21, header())
    save("up_gray.png", 45, 45, stage_button(GRAY, WHITE))
    save("up_normal.png", 45, 45, stage_button(ORANGE_LIGHT, WHITE))
    save("up_on.png", 45, 45, stage_button(ORANGE, WHITE))
    save("ic_mute_gray.png", 45, 45, mic_button(GRAY, True))
    save("Group 1619.png", 45, 45, mic_button(GREEN, False))
    save("Group 1620.png", 45, 45, mic_button(RED, True))
    save("select_btn.png", 240, 64, pick_button(ORANGE, die()))
    save("select_btn_disable.png", 240, 64, pick_button(GRAY, die()))
    save("selecting_btn.png", 240, 64, pick_button(ORANGE_LIGHT, dots()))
    save("select_second_btn.png", 240, 64, pick_button(ORANGE, again()))
    save("cancle.png", 40, 40, close_button())
    save("student_select_dlg.png", 392, 205, panel(392, 205, (40, 46, 320, 166)), samples=2)


if __name__ == "__main__":
    main()
