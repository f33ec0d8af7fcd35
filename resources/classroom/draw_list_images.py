#!/usr/bin/env python3
"""Draws the pictures of the teacher's notice list and the slide thumbnail strip.

Pure Python (zlib only), with the shapes and the PNG writer of resources/drawing.py;
rerun it after changing a drawing:
    python3 resources/classroom/draw_list_images.py
Each picture is drawn at twice its 96-dpi size so that it stays sharp when scaled.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
from drawing import circle, hex_colour, line, polygon, rect, render, write_png  # noqa: E402

WHITE = hex_colour("#FFFFFF")
ORANGE = hex_colour("#EF9035")


def save(folder, name, width, height, layers):
    write_png(os.path.join(HERE, "res", "default", folder, name), width, height,
              render(width, height, layers))


def unread_icon():
    # 36 x 36: an envelope with the orange dot of an unread notice.
    return [
        (rect(3, 9, 29, 29, 3), WHITE),
        (rect(5, 11, 27, 27, 1.5), hex_colour("#3F396E")),
        (line(5.5, 12, 16, 20.5, 2.2), WHITE),
        (line(26.5, 12, 16, 20.5, 2.2), WHITE),
        (circle(29, 8, 6.5), hex_colour("#272142")),
        (circle(29, 8, 5), ORANGE),
    ]


def switch_tab(pointing_right, hover):
    # 34 x 144: a tab on the strip's right edge with a chevron.
    background = hex_colour("#4A3F82" if hover else "#342C5E")
    arrow = ORANGE if hover else hex_colour("#FFFFFF", 0.8)
    if pointing_right:
        chevron = [line(13, 60, 21, 72, 3.2), line(21, 72, 13, 84, 3.2)]
    else:
        chevron = [line(21, 60, 13, 72, 3.2), line(13, 72, 21, 84, 3.2)]
    body = polygon([(0, 0), (22, 12), (22, 132), (0, 144)])
    rounded = rect(0, 8, 34, 136, 12)
    shape = lambda x, y: (rounded(x, y) and x >= 0) or body(x, y)
    layers = [(lambda x, y: shape(x, y) and x >= 0, background)]
    layers += [(c, arrow) for c in chevron]
    return layers


def main():
    save("public", "tip_no_reading.png", 36, 36, unread_icon())
    save("board", "thumbnail_show.png", 34, 144, switch_tab(True, False))
    save("board", "thumbnail_show_hover.png", 34, 144, switch_tab(True, True))
    save("board", "thumbnail_hide.png", 34, 144, switch_tab(False, False))
    save("board", "thumbnail_hide_hover.png", 34, 144, switch_tab(False, True))


if __name__ == "__main__":
    main()
