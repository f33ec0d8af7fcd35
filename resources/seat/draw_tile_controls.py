#!/usr/bin/env python3
"""Draws the pictures of the teacher's hover layers over the seat tiles: the per-student
state buttons (camera, visibility, courseware authorisation, stage, board pen, trophy, step
down), the class-wide microphone buttons of the teacher's own tile, and the award
animation's two sprite sheets (a cup and a treasure chest, 300 x 300 frames, four across
and four down, played once at 60 ms a frame).

The microphone buttons of a student and the small trophy come from the tool bar's
generator (resources/toolbar/draw_toolbar_images.py).

Pure Python (zlib only); rerun it after changing a drawing (the sheets take a minute):
    python3 resources/seat/draw_tile_controls.py
Buttons are drawn in 36 units, the size they are shown at, and painted at twice that.
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
from drawing import (circle, ellipse, hex_colour, line, minus, outline, polygon, polyline,  # noqa: E402
                     rect, render, ring, rotate, union, write_png)

OUT = os.path.join(HERE, "res", "default", "seat")
SCALE = 2
SIZE = 36

DISC = hex_colour("#FFFFFF", 0.16)
DISC_HOVER = hex_colour("#FFFFFF", 0.30)
GLYPH = hex_colour("#FFFFFF", 0.92)
ACCENT = hex_colour("#FFC83D")
OFF_RED = hex_colour("#FF4757")
DISABLED = hex_colour("#FFFFFF", 0.35)
GOLD = hex_colour("#FFC83D")
GOLD_DARK = hex_colour("#E0982A")


def save(name, layers, size=SIZE):
    write_png(os.path.join(OUT, name), size * SCALE, size * SCALE,
              render(size * SCALE, size * SCALE, layers, samples=3, scale=SCALE))


def disc(hover=False):
    return (circle(18, 18, 17), DISC_HOVER if hover else DISC)


def slash():
    return line(9, 9, 27, 27, 2.4)


def button_set(stem_on, stem_off, glyph, hover_suffix="_hover", off_glyph=None):
    """State 1 (the glyph), state 0 (the glyph crossed out in red), each normal and hover."""
    crossed = off_glyph or minus(glyph, line(9, 9, 27, 27, 5))
    save(stem_on + "_normal.png", [disc(), (glyph, GLYPH)])
    save(stem_on + hover_suffix + ".png", [disc(True), (glyph, ACCENT)])
    save(stem_off[0], [disc(), (crossed, GLYPH), (slash(), OFF_RED)])
    save(stem_off[1], [disc(True), (crossed, ACCENT), (slash(), OFF_RED)])


def camera():
    body = rect(8, 12, 23, 25, 3)
    lens = polygon([(24, 16.5), (29, 13), (29, 24), (24, 20.5)])
    return union(body, lens)


def eye():
    lid = minus(ellipse(18, 18, 11, 7), ellipse(18, 18, 9, 5.4))
    pupil = circle(18, 18, 3.4)
    return union(lid, pupil)


def chess_piece():
    """Courseware authorisation: a pawn of the Go and chess board."""
    head = circle(18, 11, 4)
    neck = rect(15.5, 14, 20.5, 16.5, 1)
    body = polygon([(15, 16), (21, 16), (23.5, 24), (12.5, 24)])
    foot = rect(10.5, 24, 25.5, 27, 1.2)
    return union(head, neck, body, foot)


def person_on_step(down=False):
    head = circle(18, 10, 3.6)
    body = rect(13.5, 15, 22.5, 23, 3)
    step = rect(9, 25, 27, 28, 1)
    arrow = (polygon([(18, 32), (14, 28.5), (22, 28.5)]) if down
             else polygon([(18, 28.5), (14, 32), (22, 32)]))
    return union(head, body, step), arrow


def brush():
    shaft = rotate(rect(16.5, 6, 19.5, 22, 1), 40, 18, 18)
    tip = rotate(polygon([(16.5, 22.5), (19.5, 22.5), (18, 27)]), 40, 18, 18)
    return union(shaft, tip)


def trophy():
    cup = polygon([(11, 9), (25, 9), (24, 17), (21, 20.5), (15, 20.5), (12, 17)])
    handles = union(minus(ring(11.5, 13, 3.6, 1.4), rect(11.5, 0, 36, 36)),
                    minus(ring(24.5, 13, 3.6, 1.4), rect(0, 0, 24.5, 36)))
    stem = rect(16.8, 20, 19.2, 24.5)
    base = rect(12.5, 24.5, 23.5, 27.5, 1)
    return union(cup, handles, stem, base)


def microphone():
    capsule = rect(15, 7, 21, 19, 3)
    cradle = minus(ring(18, 16, 6.5, 1.4), rect(0, 0, 36, 16))
    stand = union(line(18, 22.5, 18, 27, 1.4), line(14.5, 27.5, 21.5, 27.5, 1.4))
    return union(capsule, cradle, stand)


def everyone():
    """Three small heads, the class."""
    return union(circle(10, 27, 2.2), circle(18, 27, 2.2), circle(26, 27, 2.2))


def draw_buttons():
    button_set("ic_video", ("ic_Banned video_normal.png", "ic_Banned video_hover.png"), camera())
    save("ic_video_disabled.png", [(circle(18, 18, 17), hex_colour("#FFFFFF", 0.06)),
                                   (camera(), DISABLED), (circle(27, 27, 5), OFF_RED),
                                   (rect(26.3, 23.6, 27.7, 27.8, 0.5), GLYPH),
                                   (circle(27, 29.6, 0.8), GLYPH)])
    # Visible on the seats: an open eye; hidden: the eye closed.  "-1" is the hidden one.
    closed = union(minus(ellipse(18, 16, 11, 7), rect(0, 0, 36, 16.8)),
                   minus(ellipse(18, 16, 9, 5.4), rect(0, 0, 36, 36)))
    lashes = union(line(12, 21, 10.5, 24, 1.2), line(18, 22.5, 18, 26, 1.2),
                   line(24, 21, 25.5, 24, 1.2))
    save("ic_invisible_normal.png", [disc(), (eye(), GLYPH)])
    save("ic_invisible_hover.png", [disc(True), (eye(), ACCENT)])
    save("ic_invisible_normal-1.png", [disc(), (union(closed, lashes), DISABLED)])
    save("ic_invisible_hover-1.png", [disc(True), (union(closed, lashes), ACCENT)])
    # Courseware authorisation: the pawn, gold when given.
    save("auth_normal.png", [disc(), (chess_piece(), GOLD)])
    save("auth_hover.png", [disc(True), (chess_piece(), ACCENT)])
    save("auth_no_normal.png", [disc(), (chess_piece(), GLYPH), (slash(), OFF_RED)])
    save("auth_no_hover.png", [disc(True), (chess_piece(), ACCENT), (slash(), OFF_RED)])
    # Stage: state 1 (not on stage) offers going up, state 0 (on stage) going down.
    person, up = person_on_step()
    _, down = person_on_step(True)
    save("ic_on_stage_hover.png", [disc(True), (person, ACCENT), (up, ACCENT)])
    save("ic_on_stage_down.png", [disc(), (person, GLYPH), (down, OFF_RED)])
    save("ic_on_stage_down_hover.png", [disc(True), (person, ACCENT), (down, OFF_RED)])
    # The board pen.
    save("ic_brush_normal.png", [disc(), (brush(), GLYPH)])
    save("ic_brush_hover.png", [disc(True), (brush(), ACCENT)])
    save("ic_brush_forbidden.png", [disc(), (brush(), GLYPH), (slash(), OFF_RED)])
    save("ic_brush_disable.png", [(circle(18, 18, 17), hex_colour("#FFFFFF", 0.06)),
                                  (brush(), DISABLED)])
    # A trophy for one student.
    save("ic_trophy_normal.png", [disc(), (trophy(), GOLD)])
    save("ic_trophy_click.png", [disc(True), (trophy(), ACCENT), (rect(12.5, 24.5, 23.5, 27.5, 1),
                                                                   GOLD_DARK)])
    # Step down from the stage: a cross in a dark disc (24 units).
    cross = union(line(8, 8, 16, 16, 2), line(16, 8, 8, 16, 2))
    save("ic_video_close_normal.png", [(circle(12, 12, 11), hex_colour("#000000", 0.5)),
                                       (cross, GLYPH)], 24)
    save("ic_video_close_click.png", [(circle(12, 12, 11), hex_colour("#FF4757", 0.9)),
                                      (cross, GLYPH)], 24)
    # The teacher's class-wide microphones: the microphone over three heads.
    mic = shift_up(microphone(), 3)
    crossed = minus(mic, line(9, 6, 27, 24, 5))
    save("ic_unmute_all_normal.png", [disc(), (mic, GLYPH), (everyone(), GLYPH)])
    save("ic_unmute_all_hover.png", [disc(True), (mic, ACCENT), (everyone(), ACCENT)])
    save("ic_mute_all_normal.png", [disc(), (crossed, GLYPH), (everyone(), GLYPH),
                                    (line(9, 6, 27, 24, 2.4), OFF_RED)])
    save("ic_mute_all_hover.png", [disc(True), (crossed, ACCENT), (everyone(), ACCENT),
                                   (line(9, 6, 27, 24, 2.4), OFF_RED)])


def shift_up(shape, dy):
    return lambda x, y: shape(x, y + dy)


# The award sheets: 16 frames of 300 x 300 pixels, drawn in 150 units.
FRAMES = 16
COLUMNS = 4
FRAME = 300


def grown(shape, factor, cx, cy):
    return lambda x, y: shape(cx + (x - cx) / factor, cy + (y - cy) / factor)


def rays(turn, count=12):
    def inside(x, y):
        dx, dy = x - 75, y - 75
        r = math.hypot(dx, dy)
        if r < 22 or r > 72:
            return False
        angle = (math.degrees(math.atan2(dy, dx)) + turn) % (360 / count)
        return angle < 360 / count / 2.6
    return inside


def sparkles(t):
    points = []
    for i in range(6):
        angle = math.radians(i * 60 + 25 + t * 90)
        r = 40 + 22 * t
        cx, cy = 75 + r * math.cos(angle), 75 + r * math.sin(angle)
        size = 4.5 * (1 - abs(2 * t - 1) * 0.6)
        points.append(polygon([(cx, cy - size), (cx + size * 0.35, cy - size * 0.35),
                               (cx + size, cy), (cx + size * 0.35, cy + size * 0.35),
                               (cx, cy + size), (cx - size * 0.35, cy + size * 0.35),
                               (cx - size, cy), (cx - size * 0.35, cy - size * 0.35)]))
    return union(*points)


def big_cup():
    bowl = polygon([(47, 38), (103, 38), (99, 72), (88, 86), (62, 86), (51, 72)])
    handles = union(minus(ring(48, 54, 14, 5), rect(48, 0, 150, 150)),
                    minus(ring(102, 54, 14, 5), rect(0, 0, 102, 150)))
    stem = rect(69, 85, 81, 102)
    base = rect(52, 102, 98, 114, 3)
    return union(bowl, handles, stem, base)


def cup_frame(i):
    t = i / (FRAMES - 1)
    factor = min(1.0, 0.35 + 1.3 * t)
    bounce = 1.0 + 0.08 * math.sin(min(1.0, t * 1.4) * math.pi * 3) * (1 - t)
    cup = grown(big_cup(), factor * bounce, 75, 78)
    shine = grown(polygon([(58, 44), (66, 44), (62, 72), (57, 70)]), factor * bounce, 75, 78)
    star = grown(polygon([(75, 50), (79, 60), (89, 60), (81, 66), (84, 76), (75, 70), (66, 76),
                          (69, 66), (61, 60), (71, 60)]), factor * bounce, 75, 78)
    return [(rays(t * 60), hex_colour("#FFE9A8", 0.35 * min(1.0, t * 2))),
            (cup, GOLD), (shine, hex_colour("#FFF3C4")), (star, GOLD_DARK),
            (sparkles(t), hex_colour("#FFFFFF", 0.9))]


def chest_frame(i):
    t = i / (FRAMES - 1)
    opening = min(1.0, t * 1.6)
    box = rect(35, 72, 115, 116, 6)
    band = rect(35, 90, 115, 96)
    lock = rect(70, 84, 80, 100, 2)
    lid_height = 26 * (1 - opening) + 6
    lid = rect(35, 72 - lid_height, 115, 72, 8)
    glow = ellipse(75, 68, 34 * opening + 1, 16 * opening + 1)
    return [(rays(t * 60), hex_colour("#FFE9A8", 0.35 * opening)),
            (glow, hex_colour("#FFF3C4", 0.9 * opening)),
            (box, hex_colour("#B5651D")), (band, GOLD), (lock, GOLD_DARK),
            (lid, hex_colour("#C97A2B")), (sparkles(t), hex_colour("#FFFFFF", 0.9 * opening))]


def draw_sheet(name, frame):
    rows = FRAMES // COLUMNS
    sheet = [[(0, 0, 0, 0)] * (FRAME * COLUMNS) for _ in range(FRAME * rows)]
    for i in range(FRAMES):
        pixels = render(FRAME, FRAME, frame(i), samples=2, scale=FRAME / 150)
        x0, y0 = (i % COLUMNS) * FRAME, (i // COLUMNS) * FRAME
        for y, row in enumerate(pixels):
            sheet[y0 + y][x0:x0 + FRAME] = row
    write_png(os.path.join(OUT, name), FRAME * COLUMNS, FRAME * rows, sheet)


def main():
    draw_buttons()
    draw_sheet("award_cup_sheet.png", cup_frame)
    draw_sheet("award_treasure_sheet.png", chest_frame)


if __name__ == "__main__":
    main()
