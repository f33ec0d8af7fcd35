#!/usr/bin/env python3
"""Draws the title bar images of the classroom window (PNG, straight alpha).

Pure Python (zlib only); rerun it after changing a drawing:
    python3 resources/classroomwindow/draw_titlebar_images.py
Each image is a list of shapes painted in order, sampled 4 x 4 per pixel.
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
from drawing import circle, hex_colour, line, minus, polygon, rect, render, ring, write_png  # noqa: E402


def save(folder, name, width, height, layers):
    write_png(os.path.join(HERE, "res", "default", folder, name), width, height,
              render(width, height, layers))


NORMAL = hex_colour("#B2B5C2")
HOVER = hex_colour("#FFFFFF")
OFF = hex_colour("#FC3C35")


def microphone(colour, crossed):
    # 16 x 32: capsule, cradle and stand, centred on y 16.
    shapes = [
        (rect(5.5, 8, 10.5, 18, 2.5), colour),
        (minus(ring(8, 14.5, 5.5, 1.3), rect(0, 0, 16, 14.5)), colour),
        (rect(7.4, 19.5, 8.6, 23), colour),
        (rect(5, 22.5, 11, 23.7, 0.6), colour),
    ]
    if crossed:
        shapes.append((line(2.5, 8, 13.5, 23, 1.6), OFF))
    return shapes


def camera(colour, crossed):
    # 16 x 32: body and lens cone, centred on y 16.
    shapes = [
        (rect(1, 11.5, 10.5, 20.5, 1.5), colour),
        (polygon([(11, 14.5), (15.5, 12), (15.5, 20), (11, 17.5)]), colour),
    ]
    if crossed:
        shapes.append((line(1, 10, 15, 22, 1.6), OFF))
    return shapes


def more_arrow(colour):
    return [(polygon([(3, 14), (13, 14), (8, 19)]), colour)]


def record(colour):
    return [(ring(16, 16, 9, 1.6), colour), (circle(16, 16, 5), hex_colour("#FC3C35"))]


def monitor(colour, checked):
    shapes = [
        (minus(rect(7, 9, 25, 21, 2), rect(8.6, 10.6, 23.4, 19.4, 1)), colour),
        (rect(15, 21, 17, 24), colour),
        (rect(11, 23.5, 21, 25, 0.7), colour),
    ]
    if checked:
        shapes.insert(0, (rect(8.6, 10.6, 23.4, 19.4, 1), hex_colour("#3091FF", 0.6)))
    return shapes


def gear(colour):
    teeth = []
    for i in range(8):
        angle = i * math.pi / 4
        cx, cy = 16 + 7.2 * math.cos(angle), 16 + 7.2 * math.sin(angle)
        teeth.append(circle(cx, cy, 1.9))
    body = circle(16, 16, 6.5)
    shape = lambda x, y: (body(x, y) or any(t(x, y) for t in teeth)) and not circle(16, 16, 2.6)(x, y)
    return [(shape, colour)]


def main():
    common = "common"
    save(common, "btn_mic_normal.png", 16, 32, microphone(NORMAL, False))
    save(common, "btn_mic_normal_hover.png", 16, 32, microphone(HOVER, False))
    save(common, "btn_mic_checked.png", 16, 32, microphone(NORMAL, True))
    save(common, "btn_mic_checked_hover.png", 16, 32, microphone(HOVER, True))
    save(common, "btn_camera_normal.png", 16, 32, camera(NORMAL, False))
    save(common, "btn_camera_normal_hover.png", 16, 32, camera(HOVER, False))
    save(common, "btn_camera_checked.png", 16, 32, camera(NORMAL, True))
    save(common, "btn_camera_checked_hover.png", 16, 32, camera(HOVER, True))
    save(common, "btn_mic_more_normal.png", 16, 32, more_arrow(NORMAL))
    save(common, "btn_mic_more_normal_hover.png", 16, 32, more_arrow(HOVER))
    save(common, "btn_record_nor.png", 32, 32, record(NORMAL))
    # "btn_record_nor-1.png" (hover) is drawn with the recording strip, which shows it too.
    save(common, "btn_record_nor-2.png", 32, 32, record(hex_colour("#B2B5C2", 0.35)))
    save(common, "btn_monitor_normal.png", 32, 32, monitor(NORMAL, False))
    save(common, "btn_monitor_checked.png", 32, 32, monitor(HOVER, True))
    save("public", "ic_seting_normal.png", 32, 32, gear(NORMAL))
    save("public", "ic_seting_click.png", 32, 32, gear(HOVER))
    save("board", "ic_bg_users.png", 16, 16,
         [(rect(0, 0, 16, 16, 8), hex_colour("#000000", 0.25))])


if __name__ == "__main__":
    main()
