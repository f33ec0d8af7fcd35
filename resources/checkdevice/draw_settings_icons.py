#!/usr/bin/env python3
"""Draws the pictures of the settings' general page: the check box marks (empty box and
ticked box, each also dimmed for a check box that cannot be used), the focus-mode switch (off and on) and the speaker-test icon of the title
bar's resources (PNG, straight alpha).

Pure Python (zlib only); rerun it after changing a drawing:
    python3 resources/checkdevice/draw_settings_icons.py
Shapes are given in the widget's own pixels and painted at twice that size, so the
pictures stay sharp at 144 dpi.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
from drawing import (circle, hex_colour, outline, polygon, polyline, rect, render,  # noqa: E402
                     ring, union, write_png)

OUT = os.path.join(HERE, "res", "default", "checkdevice")
TITLE_BAR = os.path.join(HERE, "..", "livetitlebar", "res", "default", "livetitlebar")
SCALE = 2

WHITE = hex_colour("#FFFFFF")
ORANGE = hex_colour("#EF9035")
DEEP = hex_colour("#292447")
MUTED = hex_colour("#8C84B8")
OFF_TRACK = hex_colour("#4A4280")
DIM = hex_colour("#5A5482")
DIM_ORANGE = hex_colour("#EF9035", 0.4)


def save(folder, name, width, height, layers, samples=4):
    write_png(os.path.join(folder, name), width * SCALE, height * SCALE,
              render(width * SCALE, height * SCALE, layers, samples=samples, scale=SCALE))


def check_marks():
    box = rect(1, 1, 17, 17, 3)
    tick = polyline([(5, 9.5), (8, 12.5), (13.5, 6)], 2.2)
    save(OUT, "ic_check_off.png", 18, 18, [(box, DEEP), (outline(1, 1, 17, 17, 3, 1.2), MUTED)])
    save(OUT, "ic_check_on.png", 18, 18, [(box, ORANGE), (tick, WHITE)])
    save(OUT, "ic_check_off_disabled.png", 18, 18,
         [(box, DEEP), (outline(1, 1, 17, 17, 3, 1.2), DIM)])
    save(OUT, "ic_check_on_disabled.png", 18, 18, [(box, DIM_ORANGE), (tick, DIM)])


def switches():
    track = rect(1, 1, 39, 21, 10)
    save(OUT, "ic_switch_off.png", 40, 22, [(track, OFF_TRACK), (circle(11, 11, 8), WHITE)])
    save(OUT, "ic_switch_on.png", 40, 22, [(track, ORANGE), (circle(29, 11, 8), WHITE)])


def speaker_test():
    body = polygon([(2, 7.5), (5.5, 7.5), (10, 3.5), (10, 16.5), (5.5, 12.5), (2, 12.5)])
    waves = union(*[lambda x, y, r=r: x > 11.5 and ring(10, 10, r, 1.6)(x, y) for r in (4.5, 8)])
    save(TITLE_BAR, "test_speaker.png", 20, 20, [(union(body, waves), WHITE)])


def main():
    check_marks()
    switches()
    speaker_test()


if __name__ == "__main__":
    main()
