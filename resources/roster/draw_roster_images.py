#!/usr/bin/env python3
"""Draws the roster's pictures: the per-student state buttons (stage, microphone, camera,
seat visibility, trophy, pen) in their on, off, hover and unavailable looks, the raised-hand
indicator, the search glass, the sort arrows of the column headers, the rotation check box
and the picture of an empty roster (PNG, straight alpha; the hand also as SVG).

Pure Python (zlib only); rerun it after changing a drawing:
    python3 resources/roster/draw_roster_images.py
Shapes are given in the widget's own pixels and painted at twice that size.
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
from drawing import (circle, ellipse, hex_colour, line, minus, outline, polygon, rect,  # noqa: E402
                     render, ring, union, write_png, write_text)

OUT = os.path.join(HERE, "res", "default", "roster")
SCALE = 2

# The looks of a 24 x 24 button: a disc behind a glyph.
ON = (hex_colour("#EF9035"), hex_colour("#FFFFFF"))  # switched on: orange disc
ON_HOVER = (hex_colour("#FFA64D"), hex_colour("#FFFFFF"))
OFF = (hex_colour("#3D3470"), hex_colour("#C9C3EA"))  # switched off: violet disc
OFF_HOVER = (hex_colour("#544A8F"), hex_colour("#FFFFFF"))
UNAVAILABLE = (hex_colour("#2E2850"), hex_colour("#646375"))
RED = hex_colour("#FF4757")


def save(name, width, height, layers):
    write_png(os.path.join(OUT, name), width * SCALE, height * SCALE,
              render(width * SCALE, height * SCALE, layers, samples=2, scale=SCALE))


def button(name, glyph, look, crossed=False):
    disc, ink = look
    layers = [(circle(12, 12, 11.5), disc), (glyph, ink)]
    if crossed:
        layers.append((line(6, 6, 18, 18, 1.8), RED if look is not UNAVAILABLE else ink))
    save(name, 24, 24, layers)


def stage_glyph():
    head = circle(12, 7.5, 2.6)
    body = rect(8.6, 10.6, 15.4, 15.5, 2.2)
    step = rect(6, 16.6, 18, 18.4, 0.8)
    return union(head, body, step)


def microphone_glyph():
    capsule = rect(9.5, 5, 14.5, 13.5, 2.5)

    def cradle(x, y):
        return y >= 10.5 and abs(math.hypot(x - 12, y - 10.5) - 4.6) <= 0.7

    return union(capsule, cradle, line(12, 15, 12, 18, 1.3), line(9.5, 18.3, 14.5, 18.3, 1.2))


def camera_glyph():
    body = rect(5.5, 8, 14.5, 16, 1.6)
    lens = polygon([(15, 10.8), (19, 8.4), (19, 15.6), (15, 13.2)])
    return union(body, lens)


def eye_glyph():
    white = minus(ellipse(12, 12, 7, 4.4), ellipse(12, 12, 5.6, 3.2))
    return union(white, circle(12, 12, 2.1))


def trophy_glyph():
    cup = minus(ellipse(12, 8, 5, 5.5), rect(0, 0, 24, 7.5))
    cup = union(cup, rect(7, 6.5, 17, 8.5))
    handles = union(ring(6.5, 9.5, 2, 0.9), ring(17.5, 9.5, 2, 0.9))
    foot = union(rect(11.2, 13, 12.8, 16), rect(8.5, 16, 15.5, 18, 0.8))
    return union(cup, handles, foot)


def pen_glyph():
    shaft = polygon([(15.5, 5.5), (18.5, 8.5), (10, 17), (7, 14)])
    tip = polygon([(7, 14), (10, 17), (5.5, 18.5)])
    return union(shaft, tip)


def draw_buttons():
    glyphs = {"stage": stage_glyph(), "voice": microphone_glyph(), "video": camera_glyph(),
              "invisible": eye_glyph(), "trophy": trophy_glyph(), "pen": pen_glyph()}
    # Stage: on stage (selected) orange, off violet.
    button("ic_stage_selected_normal.png", glyphs["stage"], ON)
    button("ic_stage_selected_normal-1.png", glyphs["stage"], ON_HOVER)
    button("ic_stage_normal.png", glyphs["stage"], OFF)
    button("ic_stage_normal-1.png", glyphs["stage"], OFF_HOVER)
    button("ic_stage_disabled.png", glyphs["stage"], UNAVAILABLE)
    # Microphone: on (normal), muted (selected, crossed).
    button("ic_voice_normal.png", glyphs["voice"], OFF)
    button("ic_voice_normal-1.png", glyphs["voice"], OFF_HOVER)
    button("ic_voice_selected.png", glyphs["voice"], OFF, crossed=True)
    button("ic_voice_selected-1.png", glyphs["voice"], OFF_HOVER, crossed=True)
    button("ic_voice_disabled.png", glyphs["voice"], UNAVAILABLE, crossed=True)
    # Camera: on (normal), off (selected, crossed; "-1" is the off look, the other its hover).
    button("ic_video_normal.png", glyphs["video"], OFF)
    button("ic_video_normal-1.png", glyphs["video"], OFF_HOVER)
    button("ic_video_selected-1.png", glyphs["video"], OFF, crossed=True)
    button("ic_video_selected.png", glyphs["video"], OFF_HOVER, crossed=True)
    button("ic_video_disabled.png", glyphs["video"], UNAVAILABLE, crossed=True)
    # Seat visibility: shown in the seat rows (normal), hidden (selected, crossed).
    button("ic_invisible_normal.png", glyphs["invisible"], OFF)
    button("ic_invisible_normal-1.png", glyphs["invisible"], OFF_HOVER)
    button("ic_invisible_selected.png", glyphs["invisible"], OFF, crossed=True)
    button("ic_invisible_selected-1.png", glyphs["invisible"], OFF_HOVER, crossed=True)
    button("ic_invisible_disabled.png", glyphs["invisible"], UNAVAILABLE)
    # Trophy: one more trophy.
    button("ic_trophy_normal.png", glyphs["trophy"], ON)
    button("ic_trophy_normal-1.png", glyphs["trophy"], ON_HOVER)
    button("ic_trophy_disabled.png", glyphs["trophy"], UNAVAILABLE)
    # Pen: allowed to draw (normal, orange), not allowed (selected-1, violet).
    button("ic_pen_normal.png", glyphs["pen"], ON)
    button("ic_pen_normal_hover.png", glyphs["pen"], ON_HOVER)
    button("ic_pen_selected-1.png", glyphs["pen"], OFF)
    button("ic_pen_disabled.png", glyphs["pen"], UNAVAILABLE)


def hand_glyph(ox=0.0, oy=0.0):
    palm = rect(7 + ox, 11 + oy, 16 + ox, 20 + oy, 3)
    fingers = union(rect(7 + ox, 5 + oy, 9 + ox, 13 + oy, 1), rect(9.4 + ox, 3.5 + oy, 11.4 + ox, 13 + oy, 1),
                    rect(11.8 + ox, 4 + oy, 13.8 + ox, 13 + oy, 1), rect(14.2 + ox, 5.5 + oy, 16.2 + ox, 13 + oy, 1))
    thumb = line(7.5 + ox, 16.5 + oy, 4 + ox, 11.5 + oy, 2.2)
    return union(palm, fingers, thumb)


def draw_hands():
    save("ic_handup_on.png", 24, 24, [(hand_glyph(), hex_colour("#EF9035"))])
    save("ic_handup_off.png", 24, 24, [(hand_glyph(), hex_colour("#FFFFFF", 0.1))])
    write_text(os.path.join(OUT, "ic_handup.svg"),
               '<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">\n'
               '  <g fill="#EF9035">\n'
               '    <rect x="7" y="11" width="9" height="9" rx="3"/>\n'
               '    <rect x="7" y="5" width="2" height="8" rx="1"/>\n'
               '    <rect x="9.4" y="3.5" width="2" height="9.5" rx="1"/>\n'
               '    <rect x="11.8" y="4" width="2" height="9" rx="1"/>\n'
               '    <rect x="14.2" y="5.5" width="2" height="7.5" rx="1"/>\n'
               '  </g>\n'
               '  <line x1="7.5" y1="16.5" x2="4" y2="11.5" stroke="#EF9035" stroke-width="2.2"'
               ' stroke-linecap="round"/>\n'
               '</svg>\n')


def draw_small():
    glass = union(ring(8.5, 8.5, 5.5, 1.6), line(12.5, 12.5, 17, 17, 2))
    save("ic_find.png", 20, 20, [(glass, hex_colour("#8C84B8"))])
    up = polygon([(7, 3.5), (11.5, 10), (2.5, 10)])
    down = polygon([(2.5, 4), (11.5, 4), (7, 10.5)])
    save("btn_head_up.png", 14, 14, [(up, hex_colour("#484366"))])
    save("btn_head_down.png", 14, 14, [(down, hex_colour("#EF9035"))])
    box = outline(3, 3, 21, 21, 4, 1.6)
    tick = union(line(7.5, 12, 10.8, 15.5, 2), line(10.8, 15.5, 16.8, 8.5, 2))
    filled = rect(3, 3, 21, 21, 4)
    save("btn_checkbox.png", 24, 24, [(box, hex_colour("#8C84B8"))])
    save("btn_checkbox_checked.png", 24, 24, [(filled, hex_colour("#EF9035")), (tick, hex_colour("#FFFFFF"))])
    save("btn_checkbox_disabled.png", 24, 24, [(box, hex_colour("#484366"))])
    save("btn_checkbox_checked_disabled.png", 24, 24,
         [(filled, hex_colour("#484366")), (tick, hex_colour("#8C84B8"))])


def draw_empty():
    """An empty class: three empty chairs under a board."""
    board = outline(20, 14, 120, 74, 6, 3)
    chairs = []
    for cx in (40, 70, 100):
        chairs.append(rect(cx - 11, 96, cx + 11, 104, 3))
        chairs.append(rect(cx - 11, 84, cx - 7, 104, 2))
        chairs.append(line(cx - 8, 104, cx - 8, 118, 2.5))
        chairs.append(line(cx + 8, 104, cx + 8, 118, 2.5))
    layers = [(board, hex_colour("#3D3470")), (union(*chairs), hex_colour("#3D3470"))]
    # The table takes the "@2x" picture above a DPI factor of 1.
    for name, scale in (("empty_bg.png", 1), ("empty_bg@2x.png", 2)):
        write_png(os.path.join(OUT, name), 140 * scale, 150 * scale,
                  render(140 * scale, 150 * scale, layers, samples=2, scale=scale))


def main():
    draw_buttons()
    draw_hands()
    draw_small()
    draw_empty()


if __name__ == "__main__":
    main()
