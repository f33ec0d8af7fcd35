#!/usr/bin/env python3
"""Draws the pictures of the board's tab bar: page icons, close and add buttons, the
scroll arrows and the tab separator.

Pure Python (zlib only), with the shapes and the PNG writer of resources/drawing.py;
rerun it after changing a drawing:
    python3 resources/board/draw_tab_images.py
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
from drawing import circle, hex_colour, line, outline, polygon, rect, render, write_png  # noqa: E402

INK = hex_colour("#5B6071")
ACCENT = hex_colour("#2F80ED")


def save(name, width, height, layers):
    write_png(os.path.join(HERE, "res", "default", "board", "tab", name), width, height,
              render(width, height, layers))


def main():
    # 16 x 16 page icons.
    save("whiteboard.png", 16, 16, [
        (outline(1.5, 2.5, 14.5, 12.5, 1.5, 1.4), INK),
        (line(8, 12.5, 5, 15.5, 1.3), INK),
        (line(8, 12.5, 11, 15.5, 1.3), INK),
        (line(4, 9.5, 11.5, 5.5, 1.4), ACCENT),
    ])
    save("pdf.png", 16, 16, [
        (outline(3, 1.5, 13, 14.5, 1.2, 1.4), INK),
        (line(5.5, 6, 10.5, 6, 1.2), ACCENT),
        (line(5.5, 9, 10.5, 9, 1.2), INK),
        (line(5.5, 12, 9, 12, 1.2), INK),
    ])
    save("video.png", 16, 16, [
        (outline(1.5, 3, 14.5, 13, 1.5, 1.4), INK),
        (polygon([(6.5, 5.5), (6.5, 10.5), (10.5, 8)]), ACCENT),
    ])
    # 16 x 16 close crosses.
    for name, colour, back in (("close_normal.png", "#8C90A0", None),
                               ("close_hover.png", "#313545", "#E0E3E7"),
                               ("close_pushed.png", "#313545", "#C9CDD3")):
        layers = [(circle(8, 8, 7.5), hex_colour(back))] if back else []
        layers += [(line(5, 5, 11, 11, 1.4), hex_colour(colour)),
                   (line(11, 5, 5, 11, 1.4), hex_colour(colour))]
        save(name, 16, 16, layers)
    # 30 x 30 add buttons.
    for name, colour in (("btn_add_tab_normal.png", "#5B6071"), ("btn_add_tab_hover.png", "#2F80ED")):
        save(name, 30, 30, [(line(15, 9, 15, 21, 2), hex_colour(colour)),
                            (line(9, 15, 21, 15, 2), hex_colour(colour))])
    # 30 x 28 scroll arrows on the dark scroll buttons.
    for name, pointing_right, alpha in (("right_normal.png", True, 1.0),
                                        ("right_disable.png", True, 0.3),
                                        ("left_normal.png", False, 1.0),
                                        ("left_disable.png", False, 0.3)):
        a, b = (12, 18) if pointing_right else (18, 12)
        save(name, 30, 28, [(line(a, 9, b, 14, 1.8), hex_colour("#FFFFFF", alpha)),
                            (line(b, 14, a, 19, 1.8), hex_colour("#FFFFFF", alpha))])
    # 2 x 28 separator: a 1-pixel line between tabs, with room for the border image.
    save("vsepline.png", 2, 28, [(rect(1, 6, 2, 22), hex_colour("#D5D8DD"))])


if __name__ == "__main__":
    main()
