#!/usr/bin/env python3
"""Draws the board's own pictures: the shared-screen placeholder, the slide deck's placeholder (shown until the slide
player has a deck) and the icons of the student's pen, text and hand-up buttons at the
board's left edge, each in its normal (white) and selected (orange) look.

Pure Python (zlib only), with the shapes and the PNG writer of resources/drawing.py;
rerun it after changing a drawing:
    python3 resources/board/draw_board_images.py
The icons are given in the label's own pixels (21 x 27 for pen and text, 32 x 32 for the
hand) and painted at twice that size, so they stay sharp at 144 dpi.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
from drawing import (circle, hex_colour, line, minus, outline, polygon, polyline, rect,  # noqa: E402
                     render, rotate, union, write_png)

OUT = os.path.join(HERE, "res", "default", "board")
SCALE = 2

# The buttons' text colours: white at 0.8 in the normal look, orange when selected.
NORMAL = hex_colour("#FFFFFF", 0.8)
SELECTED = hex_colour("#F09035")


def save(name, width, height, layers, scale=SCALE, samples=4):
    write_png(os.path.join(OUT, name), width * scale, height * scale,
              render(width * scale, height * scale, layers, samples=samples, scale=scale))


def pencil():
    # Upright in the 21 x 27 box with the tip at the bottom, leaned 30 degrees.
    body = minus(rect(7.6, 2, 13.4, 17.5, 1.2), rect(7.6, 5.4, 13.4, 6.6))
    tip = polygon([(7.6, 18.5), (13.4, 18.5), (10.5, 24.5)])
    lead = polygon([(9.5, 22.4), (11.5, 22.4), (10.5, 24.5)])
    return minus(rotate(union(body, tip), 30, 10.5, 13.5), rotate(lead, 30, 10.5, 13.5))


def text_glyph():
    # A serif T over a short base line.
    bar = rect(3.5, 4, 17.5, 6.8, 0.7)
    stem = rect(9.1, 4, 11.9, 20.5, 0.7)
    foot = rect(7, 19, 14, 20.8, 0.6)
    base = line(4, 24.2, 17, 24.2, 1.6)
    return union(bar, stem, foot, base)


def hand():
    # A raised open hand in a 32 x 32 box.
    palm = rect(9.5, 14.5, 23.5, 28, 5)
    fingers = union(line(11.6, 16, 11.6, 9.2, 3.1), line(15.2, 16, 15.2, 5.6, 3.1),
                    line(18.8, 16, 18.8, 6.2, 3.1), line(22.2, 17, 22.2, 9.6, 3.1))
    thumb = line(10.5, 23, 6, 16.5, 3.2)
    return union(palm, fingers, thumb)


def placeholder():
    # A quiet page in the board's colours with a projection screen in the middle
    # (384 x 216, stretched over the slide page).
    back = hex_colour("#F2F4F7")
    ink = hex_colour("#C9CFDA")
    accent = hex_colour("#AEB6C6")
    screen = outline(142, 62, 242, 132, 5, 4)
    stand = union(line(192, 132, 192, 150, 4), line(192, 150, 176, 162, 4),
                  line(192, 150, 208, 162, 4), line(136, 62, 248, 62, 5))
    play = polygon([(184, 83), (184, 111), (206, 97)])
    return [(rect(0, 0, 384, 216), back), (union(screen, stand), ink), (play, accent),
            (circle(192, 57, 3), ink)]


def screen_share_placeholder():
    # The students' view while the teacher's shared screen has no picture (160 x 160): a
    # monitor with a paused sign on a round dim backdrop.
    back = hex_colour("#2E2852")
    ink = hex_colour("#B8B4CC")
    monitor = outline(36, 46, 124, 104, 6, 5)
    stand = union(line(80, 104, 80, 118, 5), line(60, 120, 100, 120, 5))
    pause = union(rect(70, 62, 76, 88, 1.5), rect(84, 62, 90, 88, 1.5))
    return [(circle(80, 80, 78), back), (union(monitor, stand), ink), (pause, ink)]


def signpost():
    # The practice signpost's arrow button (54 x 54): an orange disc with a white arrow
    # pointing down, to where a student has just written.
    disc = circle(27, 27, 25)
    arrow = union(line(27, 14, 27, 36, 5), polygon([(15, 29), (39, 29), (27, 42)]))
    return [(disc, hex_colour("#F09035")), (arrow, hex_colour("#FFFFFF"))]


def signpost_tip():
    # The signpost's tip (60 x 40, stretched by its border): a white bubble with a thin
    # grey edge, its point on the right towards the arrow.
    edge = union(rect(0, 0, 52, 40, 6), polygon([(50, 14), (60, 20), (50, 26)]))
    face = union(rect(1, 1, 51, 39, 5), polygon([(50, 15.5), (58, 20), (50, 24.5)]))
    return [(edge, hex_colour("#D5D8E0")), (face, hex_colour("#FFFFFF"))]


def panel_shadow():
    # The tutoring bar's face (40 x 40, stretched by its border: 0 top, 10 left, right and
    # bottom): white with a soft shadow at the sides and bottom.
    layers = []
    for step in range(10, 0, -1):
        layers.append((rect(10 - step, 0, 30 + step, 30 + step, step), hex_colour("#000000", 0.012)))
    layers.append((rect(10, 0, 30, 30), hex_colour("#FFFFFF")))
    return layers


def practice_tip():
    # The empty practice list's hint (200 x 140): a dot-paper page with a pen over it.
    paper = rect(40, 14, 132, 126, 6)
    dots = union(*[circle(54 + 12 * i, 30 + 12 * j, 1.6) for i in range(7) for j in range(8)])
    pen = rotate(union(rect(150, 30, 162, 100, 3), polygon([(150, 100), (162, 100), (156, 114)])),
                 25, 156, 72)
    return [(paper, hex_colour("#E6E9F0")), (dots, hex_colour("#AEB6C6")),
            (pen, hex_colour("#F09035"))]


def seat_switch(face, pointing_right):
    # The student's seat switch during a share: a 12 x 106 tab against the board's right
    # edge (rounded on its left side only), with a chevron showing where the seats go.
    tab = union(rect(0, 0, 12, 106, 6), rect(6, 0, 12, 106))
    mid = 53
    if pointing_right:
        chevron = polyline([(4.4, mid - 5), (7.8, mid), (4.4, mid + 5)], 1.6)
    else:
        chevron = polyline([(7.6, mid - 5), (4.2, mid), (7.6, mid + 5)], 1.6)
    dots = union(circle(6, mid - 14, 1.2), circle(6, mid - 10, 1.2),
                 circle(6, mid + 10, 1.2), circle(6, mid + 14, 1.2))
    return [(tab, face), (union(chevron, dots), hex_colour("#FFFFFF"))]


def main():
    # Seats shown: the switch hides them (chevron to the right); seats hidden: it brings
    # them back.  Normal in the panel's violet, under the pointer in its orange.
    save("hide_seating_normal.png", 12, 106, seat_switch(hex_colour("#3F396E"), True))
    save("hide_seating_hover.png", 12, 106, seat_switch(hex_colour("#EF9035"), True))
    save("show_seating_normal.png", 12, 106, seat_switch(hex_colour("#3F396E"), False))
    save("show_seating_hover.png", 12, 106, seat_switch(hex_colour("#EF9035"), False))
    save("screenshare_placeholder.png", 160, 160, screen_share_placeholder())
    save("ppt_placeholder.png", 384, 216, placeholder(), scale=1, samples=3)
    save("ic_stu_pen_w.png", 21, 27, [(pencil(), NORMAL)])
    save("ic_stu_pen_o.png", 21, 27, [(pencil(), SELECTED)])
    save("ic_stu_text.png", 21, 27, [(text_glyph(), NORMAL)])
    save("ic_stu_text_o.png", 21, 27, [(text_glyph(), SELECTED)])
    save("ic_stu_handup.png", 32, 32, [(hand(), NORMAL)])
    save("ic_stu_handup_hover.png", 32, 32, [(hand(), SELECTED)])
    save("signpost.png", 54, 54, signpost())
    save("signpost_tip.png", 60, 40, signpost_tip())
    save("bk_shadow.png", 40, 40, panel_shadow(), scale=1)
    save("tip.png", 200, 140, practice_tip(), scale=1)


if __name__ == "__main__":
    main()
