#!/usr/bin/env python3
"""Draws the buttons of the small page navigator at the bottom left of a courseware page
(the interactive questions): previous and next page, the thumbnail grid, play and the
notes, each in its normal (white), hover (orange) and disabled (dim) look, 32 x 32.

The tool bar's hide button owns "next_normal.png" and "next_hover.png" in the same folder
(a double chevron), so the navigator's forward arrow is "next_page_*.png".

Pure Python (zlib only), with the shapes and the PNG writer of resources/drawing.py;
rerun it after changing a drawing:
    python3 resources/board/draw_navigator_images.py
Painted at twice the size, so they stay sharp at 144 dpi.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
from drawing import hex_colour, line, polygon, polyline, rect, render, union, write_png  # noqa: E402

OUT = os.path.join(HERE, "res", "default", "board", "navigator")
SCALE = 2
SIZE = 32

LOOKS = {
    "normal": hex_colour("#FFFFFF", 0.9),
    "hover": hex_colour("#EF9035"),
    "disable": hex_colour("#FFFFFF", 0.3),
}


def chevron_left():
    return polyline([(18.5, 10), (12.5, 16), (18.5, 22)], 2.2)


def chevron_right():
    return polyline([(13.5, 10), (19.5, 16), (13.5, 22)], 2.2)


def grid():
    return union(rect(9, 9, 15, 15, 1.2), rect(17, 9, 23, 15, 1.2),
                 rect(9, 17, 15, 23, 1.2), rect(17, 17, 23, 23, 1.2))


def play():
    return polygon([(12, 9.5), (23, 16), (12, 22.5)])


def note():
    return union(line(10, 11, 22, 11, 1.8), line(10, 16, 22, 16, 1.8), line(10, 21, 18, 21, 1.8))


def save(name, glyph, looks):
    for look in looks:
        size = SIZE * SCALE
        write_png(os.path.join(OUT, "%s_%s.png" % (name, look)), size, size,
                  render(size, size, [(glyph, LOOKS[look])], samples=4, scale=SCALE))


def main():
    save("previous", chevron_left(), ("normal", "hover", "disable"))
    save("next_page", chevron_right(), ("normal", "hover", "disable"))
    save("plain", grid(), ("normal", "hover"))
    save("play", play(), ("normal", "hover", "disable"))
    save("btn_note", note(), ("normal", "hover"))
    # The notes button's disabled picture keeps its old name.
    size = SIZE * SCALE
    write_png(os.path.join(OUT, "btn_note_diable.png"), size, size,
              render(size, size, [(note(), LOOKS["disable"])], samples=4, scale=SCALE))


if __name__ == "__main__":
    main()
