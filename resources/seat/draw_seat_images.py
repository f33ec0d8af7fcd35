#!/usr/bin/env python3
"""Draws the seat pictures: the placeholder of a video that is off (a crossed camera on a
soft disc), the teacher's and a student's picture without a camera (busts on a soft disc),
the "on stage" mark, the pen badge of a student allowed to draw, the microphone's level
icons (audio_0 to audio_8) and its error icon (PNG, straight alpha), and the raised hand
(an animated GIF).

Pure Python (zlib only); rerun it after changing a drawing:
    python3 resources/seat/draw_seat_images.py
Shapes are given in the widget's own pixels and painted at twice that size.
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
from drawing import (circle, ellipse, hex_colour, line, minus, outline, polygon, rect,  # noqa: E402
                     render, rotate, union, write_gif, write_png)

OUT = os.path.join(HERE, "res", "default", "seat")
SCALE = 2


def main():
    plate = circle(100, 100, 56)
    body = rect(66, 82, 118, 118, 8)
    lens = polygon([(121, 92), (138, 80), (138, 120), (121, 108)])
    slash = line(70, 70, 134, 130, 7)
    layers = [(plate, hex_colour("#FFFFFF", 0.12)), (union(body, lens), hex_colour("#8C84B8")),
              (slash, hex_colour("#3D3470")), (line(70, 66, 134, 126, 5), hex_colour("#8C84B8"))]
    write_png(os.path.join(OUT, "ic_video_disable.png"), 200 * SCALE, 200 * SCALE,
              render(200 * SCALE, 200 * SCALE, layers, samples=2, scale=SCALE))

    # The teacher: a bust with a collar.
    plate = circle(100, 100, 96)
    head = circle(100, 76, 32)
    shoulders = minus(ellipse(100, 170, 62, 56), rect(0, 186, 200, 200))
    collar = polygon([(86, 116), (114, 116), (100, 140)])
    layers = [(plate, hex_colour("#FFFFFF", 0.14)), (head, hex_colour("#C9C3EA")),
              (shoulders, hex_colour("#C9C3EA")), (collar, hex_colour("#3D3470"))]
    write_png(os.path.join(OUT, "ic_teacher_bg.png"), 200 * SCALE, 200 * SCALE,
              render(200 * SCALE, 200 * SCALE, layers, samples=2, scale=SCALE))

    draw_student()
    draw_on_stage()
    draw_auth_badge()
    draw_microphones()
    draw_hand_up()


def save(name, size, layers):
    write_png(os.path.join(OUT, name), size * SCALE, size * SCALE,
              render(size * SCALE, size * SCALE, layers, samples=2, scale=SCALE))


def draw_student():
    """A student: a bust with a fringe, in the tile's lighter violet."""
    plate = circle(100, 100, 96)
    head = circle(100, 78, 30)
    fringe = minus(ellipse(100, 66, 33, 22), rect(0, 66, 200, 200))
    shoulders = minus(ellipse(100, 170, 58, 54), rect(0, 186, 200, 200))
    layers = [(plate, hex_colour("#FFFFFF", 0.14)), (head, hex_colour("#D8D3F2")),
              (fringe, hex_colour("#8C84B8")), (shoulders, hex_colour("#D8D3F2"))]
    save("ic_student_bg.png", 200, layers)


def draw_on_stage():
    """On stage: a person standing on a step."""
    head = circle(22.5, 12, 5.5)
    body = rect(15, 19, 30, 32, 5)
    step = rect(8, 34, 37, 39, 1.5)
    save("ic_on_stage.png", 45, [(union(head, body), hex_colour("#FFFFFF", 0.7)),
                                 (step, hex_colour("#FFFFFF", 0.45))])


def draw_auth_badge():
    """Allowed to draw: a white pen on an orange disc."""
    disc = circle(15, 15, 14)
    pen = rotate(union(rect(13, 6, 17, 19, 1), polygon([(13, 19.5), (17, 19.5), (15, 24)])),
                 45, 15, 15)
    save("auth_icon.png", 30, [(disc, hex_colour("#EF9035")), (pen, hex_colour("#FFFFFF"))])


def microphone_layers(level):
    """A microphone capsule whose inside fills from the bottom up to level / 8, on a stand."""
    capsule = outline(4.5, 1, 9.5, 9.5, 2.5, 1.2)
    inside = rect(5.7, 2.2, 8.3, 8.3, 1.3)
    top = 8.3 - (8.3 - 2.2) * level / 8

    def fill(x, y):
        return inside(x, y) and y >= top

    def cradle(x, y):
        return y >= 7 and abs(math.hypot(x - 7, y - 7) - 4.5) <= 0.55

    stand = union(cradle, line(7, 11.5, 7, 13, 1.1))
    layers = [(union(capsule, stand), hex_colour("#FFFFFF", 0.85))]
    if level > 0:
        layers.append((fill, hex_colour("#2ED573")))
    return layers


def draw_microphones():
    for level in range(9):
        save("audio_%d.png" % level, 14, microphone_layers(level))
    slash = line(2, 2, 12, 12, 1.4)
    save("ic_voice_error.png", 14, microphone_layers(0) + [(slash, hex_colour("#FF4757"))])


def draw_hand_up():
    """A raised hand waving left and right (48x48, eight frames of 80 ms)."""
    size = 48
    palm = rect(14, 22, 32, 40, 6)
    fingers = union(rect(14, 10, 18, 26, 2), rect(18.6, 7, 22.6, 26, 2),
                    rect(23.2, 8, 27.2, 26, 2), rect(27.8, 11, 31.8, 26, 2))
    thumb = line(15, 33, 8, 23, 4.4)
    hand = union(palm, fingers, thumb)
    palette = [(0, 0, 0), (255, 200, 120), (239, 144, 53)]
    frames = []
    for i in range(8):
        angle = 12 * math.sin(2 * math.pi * i / 8)
        turned = rotate(hand, angle, 24, 44)
        edge = minus(turned, rotate(union(rect(15.2, 23.2, 30.8, 38.8, 5), rect(15.2, 11.2, 16.8, 26, 1),
                                          rect(19.8, 8.2, 21.4, 26, 1), rect(24.4, 9.2, 26, 26, 1),
                                          rect(29, 12.2, 30.6, 26, 1), line(15, 33, 8, 23, 2)),
                                    angle, 24, 44))
        pixels = bytearray(size * size)
        for y in range(size):
            for x in range(size):
                if edge(x + 0.5, y + 0.5):
                    pixels[y * size + x] = 2
                elif turned(x + 0.5, y + 0.5):
                    pixels[y * size + x] = 1
        frames.append(bytes(pixels))
    write_gif(os.path.join(OUT, "handup.gif"), size, palette, frames, 8, transparent=0)


if __name__ == "__main__":
    main()
