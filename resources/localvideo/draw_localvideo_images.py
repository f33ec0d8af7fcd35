#!/usr/bin/env python3
"""Draws the local video page's pictures: the play bar's buttons (play, pause, volume,
muted; normal and hover), the volume pop-up's and the time tip's panels, and the
placeholder shown while no video plays (PNG, straight alpha).

Pure Python (zlib only); rerun it after changing a drawing:
    python3 resources/localvideo/draw_localvideo_images.py
Shapes are given in the widget's own pixels and painted at twice that size (the
placeholder at its own size), each pixel sampled 4 x 4.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
from drawing import (circle, hex_colour, line, minus, polygon, rect, render,  # noqa: E402
                     ring, union, write_png)

FOLDER = os.path.join(HERE, "res", "default", "localvideo")
SCALE = 2

NORMAL = hex_colour("#FFFFFF", 0.9)
HOVER = hex_colour("#EF9035")
PANEL = hex_colour("#0E0B1F", 0.9)
EDGE = hex_colour("#FFFFFF", 0.2)


def save(name, width, height, layers, scale=SCALE):
    write_png(os.path.join(FOLDER, name), width * scale, height * scale,
              render(width * scale, height * scale, layers, samples=4, scale=scale))


# Button glyphs around (12, 12) in a 24 x 24 box.
def play():
    return polygon([(8, 5.5), (8, 18.5), (18.5, 12)])


def pause():
    return union(rect(7, 5.5, 10.2, 18.5, 1), rect(13.8, 5.5, 17, 18.5, 1))


def speaker():
    return polygon([(4, 9.5), (7.5, 9.5), (12, 5.5), (12, 18.5), (7.5, 14.5), (4, 14.5)])


def volume():
    waves = union(minus(ring(12.5, 12, 4.2, 1.4), rect(0, 0, 13.5, 24)),
                  minus(ring(12.5, 12, 7.2, 1.4), rect(0, 0, 14, 24)))
    return union(speaker(), waves)


def muted():
    return union(speaker(), line(14.5, 9, 20, 15, 1.6), line(20, 9, 14.5, 15, 1.6))


# The volume pop-up, 52 x 140: a rounded panel whose slider sits in its upper part, a
# point at the bottom towards the volume button.
def volume_panel():
    body = rect(0.5, 0.5, 51.5, 130, 8)
    point = polygon([(20, 129.5), (32, 129.5), (26, 136)])
    return union(body, point)


# The time tip, 55 x 29: a rounded label with a point at its bottom centre.
def tip_panel():
    return union(rect(0.5, 0.5, 54.5, 23, 5), polygon([(22, 22.5), (33, 22.5), (27.5, 28)]))


# The placeholder, 640 x 360: a film frame with a play mark on a quiet field.
def placeholder():
    frame = minus(rect(220, 110, 420, 250, 14), rect(236, 126, 404, 234, 6))
    holes = union(*[rect(x, 114, x + 10, 122, 2) for x in range(240, 410, 24)],
                  *[rect(x, 238, x + 10, 246, 2) for x in range(240, 410, 24)])
    mark = polygon([(305, 152), (305, 208), (350, 180)])
    return frame, holes, mark


def main():
    os.makedirs(FOLDER, exist_ok=True)
    for name, shape in (("play", play()), ("pause", pause()), ("volume", volume()),
                        ("volume_mute", muted())):
        save(name + "_normal.png", 24, 24, [(shape, NORMAL)])
        save(name + "_hover.png", 24, 24, [(shape, HOVER)])
    save("slide_volume_bkimg.png", 52, 140, [(volume_panel(), PANEL)])
    save("progress_tip_bkimg.png", 55, 29, [(tip_panel(), PANEL)])
    frame, holes, mark = placeholder()
    field = rect(0, 0, 640, 360)
    save("localvideo_bkimage.png", 640, 360,
         [(field, hex_colour("#1F1C2E")), (circle(320, 180, 150), hex_colour("#2B2547")),
          (frame, hex_colour("#BD99FF")), (holes, hex_colour("#1F1C2E")),
          (mark, hex_colour("#EF9035"))], scale=1)


if __name__ == "__main__":
    main()
