#!/usr/bin/env python3
"""Draws the chat pictures: the tool-bar buttons of the chat input (screenshot, emoji,
mute switch), the new-messages arrow, the picture placeholder, the viewer's close button,
the screenshot bar's exit and finish buttons and the floating chat button (plain and with
its new-messages dot) (PNG, straight alpha).

Pure Python (zlib only); rerun it after changing a drawing:
    python3 resources/chat/draw_chat_images.py
Shapes are given in the widget's own pixels and painted at twice that size, so the
pictures stay sharp at 144 dpi; each pixel is sampled 4 x 4.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
from drawing import (circle, hex_colour, line, minus, outline, polygon, polyline, rect,  # noqa: E402
                     render, ring, union, write_png)

OUT = os.path.join(HERE, "res", "default", "chat")
SCALE = 2

WHITE = hex_colour("#FFFFFF")
DIM = hex_colour("#FFFFFF", 0.6)
ORANGE = hex_colour("#EF9035")
RED = hex_colour("#EB4D3D")
PURPLE = hex_colour("#3B3366")
DEEP = hex_colour("#1E1A33")
BLUE = hex_colour("#4F7CFF")


def save(name, width, height, layers, scale=SCALE):
    write_png(os.path.join(OUT, name), width * scale, height * scale,
              render(width * scale, height * scale, layers, samples=4, scale=scale))


def scissors(colour):
    # Two finger rings and two crossing blades (22 x 22).
    return [(union(ring(6, 16, 3.2, 1.4), ring(16, 16, 3.2, 1.4),
                   line(8, 14, 15, 4, 1.6), line(14, 14, 7, 4, 1.6)), colour)]


def smile(colour):
    face = ring(11, 11, 8.5, 1.5)
    eyes = union(circle(8, 9, 1.2), circle(14, 9, 1.2))
    mouth = polyline([(7, 13), (9, 15), (11, 15.6), (13, 15), (15, 13)], 1.4)
    return [(union(face, eyes, mouth), colour)]


def speaker(colour, crossed):
    body = polygon([(3, 8), (7, 8), (12, 4), (12, 16), (7, 12), (3, 12)])
    shapes = [body]
    if crossed:
        shapes.append(union(line(14, 7, 18, 13, 1.5), line(18, 7, 14, 13, 1.5)))
    else:
        shapes.append(polyline([(14, 7), (15.5, 10), (14, 13)], 1.4))
    return [(union(*shapes), colour)]


def new_message():
    # A round button with a downward arrow (30 x 30).
    arrow = union(line(15, 8, 15, 20, 2.2), polyline([(10, 15.5), (15, 20.5), (20, 15.5)], 2.2))
    return [(circle(15, 15, 14), PURPLE), (arrow, WHITE)]


def new_message_hover():
    arrow = union(line(15, 8, 15, 20, 2.2), polyline([(10, 15.5), (15, 20.5), (20, 15.5)], 2.2))
    return [(circle(15, 15, 14), ORANGE), (arrow, WHITE)]


def no_image():
    # A framed landscape on a dark card (136 x 100).
    frame = outline(4, 4, 132, 96, 10, 3)
    hills = polygon([(20, 80), (55, 42), (80, 66), (95, 54), (118, 80)])
    sun = circle(98, 30, 9)
    return [(rect(4, 4, 132, 96, 10), DEEP), (frame, DIM), (union(hills, sun), DIM)]


def close_button():
    cross = union(line(10, 10, 18, 18, 2), line(18, 10, 10, 18, 2))
    return [(circle(14, 14, 13.5), hex_colour("#000000", 0.55)), (cross, WHITE)]


def shot_cancel():
    cross = union(line(6, 6, 14, 14, 2), line(14, 6, 6, 14, 2))
    return [(cross, WHITE)]


def shot_finish():
    tick = polyline([(4, 10.5), (8.5, 15), (16, 6)], 2.2)
    return [(tick, hex_colour("#46C070"))]


def chat_button(dot):
    bubble = union(rect(14, 16, 36, 32, 5), polygon([(18, 31), (17, 38), (25, 31)]))
    lines = union(rect(18.5, 21, 31.5, 22.8, 0.9), rect(18.5, 25.5, 28, 27.3, 0.9))
    layers = [(circle(25, 25, 24), BLUE), (minus(bubble, lines), WHITE)]
    if dot:
        layers.append((circle(40, 10, 7), WHITE))
        layers.append((circle(40, 10, 5.5), RED))
    return layers


def main():
    save("chat_shot_normal.png", 22, 22, scissors(DIM))
    save("chat_shot_hover.png", 22, 22, scissors(ORANGE))
    save("chat_emo_normal.png", 22, 22, smile(DIM))
    save("chat_emo_hover.png", 22, 22, smile(ORANGE))
    save("chat_mute_normal.png", 20, 20, speaker(DIM, False))
    save("chat_mute_disable.png", 20, 20, speaker(RED, True))
    save("btn_new_msg_normal.png", 30, 30, new_message())
    save("btn_new_msg_hover.png", 30, 30, new_message_hover())
    save("chat_no_image.png", 136, 100, no_image(), scale=1)
    save("btn_close_normal.png", 28, 28, close_button())
    save("btn_shot_cancel.png", 20, 20, shot_cancel())
    save("btn_shot_finish.png", 20, 20, shot_finish())
    save("btn_chat_icon.png", 50, 50, chat_button(False))
    save("btn_chat_icon_new.png", 50, 50, chat_button(True))


if __name__ == "__main__":
    main()
