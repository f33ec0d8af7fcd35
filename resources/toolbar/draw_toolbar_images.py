#!/usr/bin/env python3
"""Draws the drawing tool bar's button pictures and its pen menu's swatches (PNG, straight
alpha; SVG for the thicknesses).

Pure Python (zlib only); rerun it after changing a drawing:
    python3 resources/toolbar/draw_toolbar_images.py
Shapes are given in the widget's own pixels (a 34 x 34 button, a 24 x 24 swatch) and painted
at twice that size, so the pictures stay sharp at 144 dpi; each pixel is sampled 4 x 4.
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
from drawing import (circle, ellipse, hex_colour, line, minus, outline, polygon,  # noqa: E402
                     polyline, rect, render, ring, rotate, shift, union, write_png, write_text)

OUT = os.path.join(HERE, "res", "default")
SCALE = 2


def save(folder, name, width, height, layers):
    write_png(os.path.join(OUT, folder, name), width * SCALE, height * SCALE,
              render(width * SCALE, height * SCALE, layers, samples=4, scale=SCALE))


NORMAL = hex_colour("#FFFFFF", 0.85)
ACCENT = hex_colour("#FA8C16")
DISABLED = hex_colour("#FFFFFF", 0.3)
HIGHLIGHT = hex_colour("#FFFFFF", 0.12)
BAR = hex_colour("#0E0B1F", 0.9)


# Tool bar glyphs, each a shape drawn around (17, 17) in a 34 x 34 box.
def mouse():
    body = outline(12, 8.5, 22, 25.5, 5, 1.6)
    return union(body, line(17, 9, 17, 14.5, 1.6), line(12.5, 15, 21.5, 15, 1.6))


def arrow():
    return polygon([(12, 8.5), (12, 24.5), (15.6, 21), (18.4, 26.4), (20.9, 25.2),
                    (18.1, 19.8), (23, 19.8)])


def pencil():
    # Drawn upright with its tip at the bottom, then turned 45 degrees clockwise.
    body = minus(rect(14.8, 6, 19.2, 21, 0.8), rect(14.8, 9.2, 19.2, 10.4))
    tip = polygon([(14.8, 22), (19.2, 22), (17, 27.2)])
    return rotate(union(body, tip), 45, 17, 17)


def eraser():
    block = rotate(outline(10.5, 12.5, 23.5, 21.5, 1.6, 1.6), -40, 17, 17)
    head = rotate(rect(10.5, 12.5, 16.5, 21.5, 1.6), -40, 17, 17)
    return union(block, head, line(15, 26.3, 25, 26.3, 1.6))


def text_t():
    return union(rect(10.5, 9, 23.5, 11.6, 0.6), rect(15.7, 9, 18.3, 25.5, 0.6),
                 rect(14, 23.7, 20, 25.5, 0.5))


def undo():
    arc = minus(ring(18.5, 18.2, 6.2, 1.8), rect(0, 0, 18.5, 34))
    return union(line(13, 12.9, 18.5, 12.9, 1.8), arc, line(18.5, 23.5, 11, 23.5, 1.8),
                 polygon([(8.5, 12.9), (13.5, 9), (13.5, 16.8)]))


def picture():
    frame = outline(8.5, 10, 25.5, 24, 2, 1.6)
    hills = polygon([(10, 22.5), (15, 16.5), (18.5, 20.5), (20.5, 18.5), (24, 22.5)])
    return union(frame, hills, circle(20.5, 14.3, 1.7))


def toolbox():
    handle = outline(13.5, 8.5, 20.5, 13.5, 1.5, 1.6)
    box = outline(8.5, 12.5, 25.5, 25.5, 2, 1.6)
    return union(minus(handle, rect(8, 12.6, 26, 14)), box, line(9, 18, 25, 18, 1.6),
                 rect(15.2, 16.5, 18.8, 20, 0.6))


def video():
    return union(outline(8.5, 10, 25.5, 24, 2.5, 1.6),
                 polygon([(15, 13.5), (15, 20.5), (20.5, 17)]))


def question_bubble():
    bubble = union(outline(8, 8.5, 26, 22.5, 4, 1.6),
                   minus(polygon([(11.5, 21), (11.5, 27), (17, 21)]),
                         polygon([(13.1, 22.4), (13.1, 24), (14.8, 22.4)])))
    hook = minus(ring(17, 13.4, 2.9, 1.5), rect(13, 13.4, 17, 18))
    mark = union(hook, line(17, 16.3, 17, 17.7, 1.5), line(19.4, 14.8, 17.2, 16.4, 1.5),
                 circle(17, 19.9, 0.95))
    return union(bubble, mark)


def roster():
    head = circle(13.5, 12.3, 3.4)
    shoulders = minus(ellipse(13.5, 24.5, 6.5, 7), rect(0, 24.5, 34, 34))
    rows = union(line(21.5, 11.5, 26, 11.5, 1.6), line(21.5, 16.5, 26, 16.5, 1.6),
                 line(21.5, 21.5, 26, 21.5, 1.6))
    return union(head, shoulders, rows)


def hand():
    palm = rect(11.5, 15.5, 23, 26.5, 4)
    fingers = union(line(13, 16, 13, 11.2, 2.5), line(15.9, 16, 15.9, 8.8, 2.5),
                    line(18.8, 16, 18.8, 9.4, 2.5), line(21.6, 16, 21.6, 11.8, 2.5))
    thumb = line(12, 22, 8.8, 17.2, 2.5)
    return union(palm, fingers, thumb)


def collapse_left():
    return union(polyline([(16, 11.5), (10.5, 17), (16, 22.5)], 1.8),
                 polyline([(23, 11.5), (17.5, 17), (23, 22.5)], 1.8))


def button(name, glyph, width=34, states=("normal", "click", "disable"), hover="click"):
    """Writes the button's pictures; a glyph for a 41 wide button is centred by shifting."""
    shape = shift(glyph, (width - 34) / 2, 0)
    for state in states:
        if state == "normal":
            layers = [(shape, NORMAL)]
        elif state == "disable":
            layers = [(shape, DISABLED)]
        else:
            layers = [(rect(2, 2, width - 2, 32, 6), HIGHLIGHT), (shape, ACCENT)]
        save("toolbar", "%s_%s.png" % (name, hover if state == "click" else state), width, 34, layers)


def hide_tab(colour):
    # 35 x 8: a tab hanging under the bar, with a chevron pointing down.
    tab = union(rect(0, 0, 35, 4), rect(0, 0, 35, 8, 4))
    return [(tab, BAR), (polyline([(14.5, 2.6), (17.5, 5.2), (20.5, 2.6)], 1.3), colour)]


def toolbar_pictures():
    button("ic_mouse", mouse(), states=("normal", "click"))
    button("ic_arrow", arrow())
    button("ic_pencil", pencil(), width=41)
    button("ic_eraser", eraser())
    button("ic_text", text_t(), width=41)
    button("ic_return", undo())
    button("ic_picture", picture())
    button("ic_tool", toolbox(), width=41)
    button("ic_video", video())
    button("ic_hdt", question_bubble(), hover="hover")
    button("ic_hmc", roster())
    button("ic_hand", hand())
    save("toolbar", "ic_hide_normal.png", 35, 8, hide_tab(NORMAL))
    save("toolbar", "ic_hide_click.png", 35, 8, hide_tab(ACCENT))
    save("board/navigator", "next_normal.png", 34, 34, [(collapse_left(), NORMAL)])
    save("board/navigator", "next_hover.png", 34, 34,
         [(rect(2, 2, 32, 32, 6), HIGHLIGHT), (collapse_left(), ACCENT)])


# Pen menu swatches, 24 x 24 around (12, 12).
PEN_COLOURS = [0xFFFFFF, 0xA9A9A9, 0x292929, 0x00A2FF, 0xFD5722, 0xFAE232,
               0x00DCDA, 0x1EC864, 0xFF8513, 0x933F03, 0xFF3BBE, 0x9000B3]
PEN_THICKNESS_RADII = [1.5, 2.5, 3.5, 5]
SWATCH_NORMAL = hex_colour("#FFFFFF", 0.7)


def pen_style(index):
    if index == 0:
        points = [(5 + i * 0.5, 12 - 4 * math.sin((i * 0.5) / 14 * 2 * math.pi)) for i in range(29)]
        return polyline(points, 1.6)
    if index == 1:
        return line(6, 18, 18, 6, 1.6)
    if index == 2:
        return minus(ellipse(12, 12, 7.5, 5.5), ellipse(12, 12, 5.9, 3.9))
    return outline(5, 7, 19, 17, 0.8, 1.6)


def pen_pictures():
    folder = "toolbar/pensubmenu"
    for i in range(4):
        save(folder, "pen_style_%d_normal.png" % i, 24, 24, [(pen_style(i), SWATCH_NORMAL)])
        save(folder, "pen_style_%d_selected.png" % i, 24, 24,
             [(rect(0, 0, 24, 24, 4), HIGHLIGHT), (pen_style(i), ACCENT)])
    for i, radius in enumerate(PEN_THICKNESS_RADII):
        for state, fill, back in (("normal", "#FFFFFF\" fill-opacity=\"0.7", None),
                                  ("selected", "#FA8C16", "#FFFFFF\" fill-opacity=\"0.12")):
            parts = ['<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" viewBox="0 0 24 24">']
            if back:
                parts.append('<rect width="24" height="24" rx="4" fill="%s"/>' % back)
            parts.append('<circle cx="12" cy="12" r="%g" fill="%s"/>' % (radius, fill))
            parts.append("</svg>\n")
            write_text(os.path.join(OUT, folder, "pen_thickness_%d_%s.svg" % (i, state)),
                       "\n".join(parts))
    for i, rgb in enumerate(PEN_COLOURS):
        colour = hex_colour("%06X" % rgb)
        # A faint rim keeps the dark colours visible on the dark menu.
        dot = [(circle(12, 12, 7.5), hex_colour("#FFFFFF", 0.25)), (circle(12, 12, 6.8), colour)]
        save(folder, "pen_color_%d_normal.png" % i, 24, 24, dot)
        save(folder, "pen_color_%d_selected.png" % i, 24, 24,
             dot + [(ring(12, 12, 11, 1.5), hex_colour("#FFFFFF"))])
    # The thumbtack: leaning when loose, upright when the menu is pinned.
    pin = union(rect(4.2, 1.5, 9.8, 3, 0.6), rect(5.2, 3, 8.8, 7.2), polygon([(3, 9), (11, 9), (9, 7), (5, 7)]),
                line(7, 9, 7, 13, 1))
    save(folder, "thumbtack_normal.png", 14, 14, [(rotate(pin, 45, 7, 7), SWATCH_NORMAL)])
    save(folder, "thumbtack_enable.png", 14, 14, [(pin, ACCENT)])


# The hand-up menu: the row's hand (30 x 30), the stage button (26 x 26), and the seat
# pictures it shares with the seats: microphone states (26 x 26) and the cup (14 x 14).
GOLD = hex_colour("#FFC53D")
MUTE_RED = hex_colour("#FF4D4F")
ROUND_BACK = hex_colour("#FFFFFF", 0.12)
ROUND_HOVER = hex_colour("#FFFFFF", 0.24)


def microphone():
    capsule = rect(10.2, 5, 15.8, 15.5, 2.8)
    cradle = minus(ring(13, 12.5, 5.6, 1.4), rect(0, 0, 26, 12.5))
    return union(capsule, cradle, line(13, 18.1, 13, 21, 1.4), line(10, 21, 16, 21, 1.4))


def stage_up():
    # An arrow rising onto a platform.
    arrow = union(polygon([(13, 4.5), (18, 10), (14.6, 10), (14.6, 15), (11.4, 15), (11.4, 10),
                           (8, 10)]))
    return union(arrow, rect(6, 17.5, 20, 20.5, 1))


def handup_pictures():
    hand_30 = shift(hand(), -2, -2)
    save("toolbar", "ic_handup_normal.png", 30, 30, [(hand_30, ACCENT)])
    save("toolbar", "ic_handup_disable.png", 30, 30, [(hand_30, DISABLED)])
    disc = circle(13, 13, 12.5)
    save("toolbar", "btn_stage_up.png", 26, 26, [(disc, ROUND_BACK), (stage_up(), NORMAL)])
    save("toolbar", "btn_stage_up_clicked.png", 26, 26, [(disc, ROUND_HOVER), (stage_up(), ACCENT)])
    save("toolbar", "btn_stage_up_disabled.png", 26, 26,
         [(disc, hex_colour("#FFFFFF", 0.06)), (stage_up(), DISABLED)])
    slash = line(6.5, 5.5, 19.5, 20.5, 1.6)
    muted = minus(microphone(), line(6.5, 5.5, 19.5, 20.5, 4))
    save("seat", "ic_voice_normal.png", 26, 26, [(disc, ROUND_BACK), (microphone(), NORMAL)])
    save("seat", "ic_voice_hover.png", 26, 26, [(disc, ROUND_HOVER), (microphone(), ACCENT)])
    save("seat", "ic_mute_normal.png", 26, 26,
         [(disc, ROUND_BACK), (muted, NORMAL), (slash, MUTE_RED)])
    save("seat", "ic_mute_hover.png", 26, 26,
         [(disc, ROUND_HOVER), (muted, ACCENT), (slash, MUTE_RED)])
    # The microphone failed: greyed, with a warning dot.
    save("seat", "ic_voice_disabled.png", 26, 26,
         [(disc, hex_colour("#FFFFFF", 0.06)), (microphone(), DISABLED),
          (circle(19.5, 19.5, 4), MUTE_RED), (rect(18.9, 16.6, 20.1, 20.2, 0.4), NORMAL),
          (circle(19.5, 21.6, 0.7), NORMAL)])
    cup = union(polygon([(3, 2), (11, 2), (10.4, 6.2), (8.6, 8), (5.4, 8), (3.6, 6.2)]),
                minus(ring(3.2, 4.3, 2.1, 0.9), rect(3.2, 0, 14, 14)),
                minus(ring(10.8, 4.3, 2.1, 0.9), rect(0, 0, 10.8, 14)),
                rect(6.3, 7.5, 7.7, 10.5), rect(4, 10.5, 10, 12.2, 0.6))
    save("seat", "ic_trophy.png", 14, 14, [(cup, GOLD)])


# Text menu colour buttons, 24 x 24: a rounded square of the colour, a light frame on
# hover, the frame and a check mark when chosen.  Indices follow the menu's colour table.
TEXT_COLOURS = [0x1EC864, 0x00A2FF, 0xFD5722, 0xFAE232, 0xA9A9A9, 0xFFFFFF]
# The student's swatches by name, in the student menu's order.
STUDENT_TEXT_COLOURS = [("green", 0x1EC864), ("blue", 0x00A2FF), ("red", 0xFD5722),
                        ("gray", 0xA9A9A9), ("yellow", 0xFAE232), ("white", 0xFFFFFF)]


def text_swatch(rgb):
    return [(rect(5, 5, 19, 19, 3), hex_colour("#FFFFFF", 0.25)),
            (rect(5.7, 5.7, 18.3, 18.3, 2.5), hex_colour("%06X" % rgb))]


def check_mark(rgb):
    # Dark on light colours, white on dark ones.
    light = (rgb >> 16) * 0.3 + ((rgb >> 8) & 0xFF) * 0.59 + (rgb & 0xFF) * 0.11 > 170
    mark = polyline([(8.5, 12.2), (11, 14.8), (15.8, 9.4)], 1.7)
    return [(mark, hex_colour("#292929" if light else "#FFFFFF"))]


def text_pictures():
    folder = "toolbar/textmenu"
    for i, rgb in enumerate(TEXT_COLOURS):
        dot = text_swatch(rgb)
        # The normal picture is drawn inside the button's margin, so it fills its box.
        save(folder, "text_color_%d_normal.png" % i, 24, 24,
             [(rect(1, 1, 23, 23, 5), hex_colour("#FFFFFF", 0.25)),
              (rect(2.2, 2.2, 21.8, 21.8, 4), hex_colour("%06X" % rgb))])
        save(folder, "text_color_%d_hover.png" % i, 24, 24,
             [(outline(1.5, 1.5, 22.5, 22.5, 5, 1.2), hex_colour("#FFFFFF", 0.5))] + dot)
        save(folder, "text_color_%d_selected.png" % i, 24, 24,
             [(outline(1.5, 1.5, 22.5, 22.5, 5, 1.5), ACCENT)] + dot + check_mark(rgb))
    folder = "toolbar/studenttextmenu"
    for name, rgb in STUDENT_TEXT_COLOURS:
        dot = [(circle(12, 12, 7.5), hex_colour("#FFFFFF", 0.25)),
               (circle(12, 12, 6.8), hex_colour("%06X" % rgb))]
        save(folder, "%s.png" % name, 24, 24, dot)
        save(folder, "%s_select.png" % name, 24, 24, dot + [(ring(12, 12, 11, 1.5), ACCENT)])
    # The size list's drop-down arrow, closed and open (10 x 6).
    down = polyline([(1.5, 1.5), (5, 4.5), (8.5, 1.5)], 1.4)
    up = polyline([(1.5, 4.5), (5, 1.5), (8.5, 4.5)], 1.4)
    save("livetitlebar", "arrow_down.png", 10, 6, [(down, hex_colour("#FFFFFF"))])
    save("livetitlebar", "arrow_up.png", 10, 6, [(up, hex_colour("#FFFFFF"))])


def main():
    toolbar_pictures()
    pen_pictures()
    handup_pictures()
    text_pictures()


if __name__ == "__main__":
    main()
