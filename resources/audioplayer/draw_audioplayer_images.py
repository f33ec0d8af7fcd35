#!/usr/bin/env python3
"""Draws the background-music player's pictures: its title-bar buttons, the add-file
button, play and pause, volume and muted, loop off and on, and the playlist's "playing"
mark (PNG, straight alpha).

Pure Python (zlib only); rerun it after changing a drawing:
    python3 resources/audioplayer/draw_audioplayer_images.py
Shapes are given in the widget's own pixels and painted at twice that size, each pixel
sampled 4 x 4.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
from drawing import (circle, hex_colour, line, minus, outline, polygon,  # noqa: E402
                     polyline, rect, render, ring, union, write_png)

FOLDER = os.path.join(HERE, "res", "default", "dialog")
SCALE = 2

NORMAL = hex_colour("#FFFFFF", 0.85)
DIM = hex_colour("#FFFFFF", 0.55)
HOVER = hex_colour("#FA8C16")
ACCENT = hex_colour("#FA8C16")
ACCENT_HOVER = hex_colour("#FFA940")
INK = hex_colour("#FFFFFF")


def save(name, width, height, layers):
    write_png(os.path.join(FOLDER, name), width * SCALE, height * SCALE,
              render(width * SCALE, height * SCALE, layers, samples=4, scale=SCALE))


# Title bar, 24 x 24.
def minimise():
    return rect(6.5, 11.2, 17.5, 12.8, 0.6)


def close():
    return union(line(7, 7, 17, 17, 1.6), line(17, 7, 7, 17, 1.6))


# Add a file, 24 x 24: a plus in a ring.
def add_file():
    return union(ring(12, 12, 9, 1.5), rect(11.25, 7.5, 12.75, 16.5, 0.5),
                 rect(7.5, 11.25, 16.5, 12.75, 0.5))


# Play and pause, 32 x 32: a glyph in a filled disc.
def play():
    return polygon([(13, 10), (13, 22), (22.5, 16)])


def pause():
    return union(rect(11.5, 10, 14.5, 22, 1), rect(17.5, 10, 20.5, 22, 1))


def disc():
    return circle(16, 16, 15.5)


# Volume, muted and loop, 24 x 24.
def speaker():
    return polygon([(4, 9.5), (7.5, 9.5), (12, 5.5), (12, 18.5), (7.5, 14.5), (4, 14.5)])


def volume():
    waves = union(minus(ring(12, 12, 4.5, 1.4), rect(0, 0, 13.5, 24)),
                  minus(ring(12, 12, 8, 1.4), rect(0, 0, 14, 24)))
    return union(speaker(), waves)


def muted():
    return union(speaker(), line(15, 9, 20.5, 15, 1.6), line(20.5, 9, 15, 15, 1.6))


def loop():
    top = polyline([(5, 13), (5, 8.5), (17, 8.5)], 1.6)
    bottom = polyline([(19, 11), (19, 15.5), (7, 15.5)], 1.6)
    heads = union(polygon([(16, 5.5), (20, 8.5), (16, 11.5)]),
                  polygon([(8, 12.5), (4, 15.5), (8, 18.5)]))
    return union(top, bottom, heads)


# The playlist's "playing" mark, 16 x 16: three bars of a level meter.
def playing():
    return union(rect(2.5, 7, 5, 14, 0.8), rect(6.8, 3, 9.3, 14, 0.8),
                 rect(11, 9, 13.5, 14, 0.8))


def main():
    os.makedirs(FOLDER, exist_ok=True)
    for name, shape in (("player_min", minimise()), ("player_close", close()),
                        ("player_open", add_file())):
        save(name + ".png", 24, 24, [(shape, NORMAL)])
        save(name + "_hover.png", 24, 24, [(shape, HOVER)])
    for name, shape in (("player_play", play()), ("player_pause", pause())):
        save(name + ".png", 32, 32, [(disc(), ACCENT), (shape, INK)])
        save(name + "_hover.png", 32, 32, [(disc(), ACCENT_HOVER), (shape, INK)])
    for name, shape, colour in (("player_volume", volume(), NORMAL),
                                ("player_muted", muted(), NORMAL),
                                ("player_loop_off", loop(), DIM),
                                ("player_loop_on", loop(), ACCENT)):
        save(name + ".png", 24, 24, [(shape, colour)])
        save(name + "_hover.png", 24, 24, [(shape, HOVER)])
    save("playerlist_playing.png", 16, 16, [(playing(), ACCENT)])


if __name__ == "__main__":
    main()
