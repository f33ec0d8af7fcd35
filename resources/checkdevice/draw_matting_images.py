#!/usr/bin/env python3
"""Draws the virtual backgrounds of the settings dialog: the blur choice's picture
(matting_blur.png: soft coloured blots, as a blurred room looks) and the eighteen
background pictures matting_image_1.jpg .. matting_image_18.jpg (480 x 270): six scenes
(hills, sea at sunset, night sky, bookshelf wall, city skyline, soft lights), each in three
palettes, so that every picture can be told apart in the dialog's grid.

Pure Python (zlib only) for the drawing; the JPEG files need GStreamer's encoder (Debian
packages gstreamer1.0-tools and gstreamer1.0-plugins-good).  Rerun it after changing a
drawing:
    python3 resources/checkdevice/draw_matting_images.py
"""
import math
import os
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
from drawing import hex_colour, to_jpeg, write_png  # noqa: E402

OUT = os.path.join(HERE, "res", "default", "checkdevice")
WIDTH, HEIGHT = 480, 270

# Three palettes per scene: (sky top, sky bottom, near, far, accent).
PALETTES = [
    ("#7EC8F0", "#DDF1FB", "#3F9A4B", "#78BF6A", "#FFD34E"),
    ("#F4A05A", "#FBE3B8", "#8C5A2B", "#C28A4A", "#FFF1A8"),
    ("#5B4FA8", "#C7B8F0", "#2F3D73", "#5866A8", "#F0E6FF"),
]


def rgb(text):
    r, g, b, _ = hex_colour(text)
    return (r, g, b)


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def sky(palette, y):
    return mix(rgb(palette[0]), rgb(palette[1]), y / HEIGHT)


def hills(palette, x, y):
    colour = sky(palette, y)
    sun = math.hypot(x - 380, y - 64)
    if sun < 30:
        colour = rgb(palette[4])
    far = 150 + 22 * math.sin(x / 55.0) + 10 * math.sin(x / 17.0 + 1)
    near = 195 + 26 * math.sin(x / 80.0 + 2) + 6 * math.sin(x / 23.0)
    if y > far:
        colour = rgb(palette[3])
    if y > near:
        colour = mix(rgb(palette[2]), (0, 0, 0), (y - near) / 400)
    return colour


def sea(palette, x, y):
    horizon = 165
    colour = sky(palette, y)
    sun = math.hypot(x - 240, y - horizon)
    if sun < 46 and y < horizon:
        colour = rgb(palette[4])
    if y >= horizon:
        depth = (y - horizon) / (HEIGHT - horizon)
        colour = mix(rgb(palette[3]), rgb(palette[2]), depth)
        # The sun's path on the water, broken by waves.
        if abs(x - 240) < 50 * (1 - depth * 0.4) and math.sin(y * 0.9 + x * 0.05) > 0.3:
            colour = mix(colour, rgb(palette[4]), 0.7)
    return colour


def night(palette, x, y):
    colour = mix((0.05, 0.06, 0.18), rgb(palette[2]), y / HEIGHT)
    # Stars on a fixed scatter.
    seed = (x * 7919 + y * 104729) % 9973
    if seed < 9 and y < 200:
        colour = (1.0, 1.0, 0.92)
    moon = math.hypot(x - 110, y - 70)
    if moon < 34 and math.hypot(x - 124, y - 62) >= 30:
        colour = rgb(palette[4])
    ground = 220 + 8 * math.sin(x / 40.0)
    if y > ground:
        colour = (0.04, 0.05, 0.1)
    return colour


def shelf(palette, x, y):
    wall = mix(rgb(palette[1]), (1, 1, 1), 0.3)
    colour = wall
    board = rgb(palette[2])
    if 40 <= x < 440 and 30 <= y < 240:
        row = (y - 30) // 70
        inside = (y - 30) % 70
        if inside >= 62:
            colour = board
        else:
            # Books of varying width and height, each its own shade.
            position = x - 40 + row * 37
            book = 0
            edge = 0
            while edge <= position:
                book += 1
                edge += 14 + (book * 7) % 13
            height = 38 + (book * 11) % 22
            if inside >= 62 - height:
                shades = [palette[0], palette[3], palette[4], palette[2]]
                colour = mix(rgb(shades[book % 4]), (0, 0, 0), 0.15 * ((book * 3) % 3))
    if x < 40 or x >= 440:
        colour = mix(wall, (0, 0, 0), 0.05)
    return colour


def city(palette, x, y):
    colour = sky(palette, y)
    block = x // 32
    height = 90 + (block * 53) % 110
    top = HEIGHT - height
    if y >= top:
        base = mix(rgb(palette[2]), (0, 0, 0), 0.2 + 0.1 * (block % 3))
        colour = base
        # Windows, some lit.
        wx, wy = (x % 32), (y - top)
        if 6 <= wx < 26 and wy > 8 and (wy % 18) < 9 and (wx % 10) < 6:
            lit = ((x // 10) * 31 + (wy // 18) * 17 + block) % 5 < 2
            colour = rgb(palette[4]) if lit else mix(base, (0, 0, 0), 0.3)
    return colour


def lights(palette, x, y):
    colour = mix(rgb(palette[2]), (0.02, 0.02, 0.05), y / HEIGHT * 0.6)
    for k in range(14):
        cx = (k * 97 + 40) % WIDTH
        cy = (k * 61 + 30) % HEIGHT
        r = 18 + (k * 13) % 30
        d = math.hypot(x - cx, y - cy)
        if d < r:
            tint = rgb(palette[k % 2 * 3 + 1] if k % 3 else palette[4])
            colour = mix(colour, tint, 0.45 * (1 - (d / r) ** 4))
    return colour


SCENES = [hills, sea, night, shelf, city, lights]


def picture(scene, palette, width=WIDTH, height=HEIGHT):
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            r, g, b = scene(palette, x * WIDTH / width, y * HEIGHT / height)
            row.append((round(r * 255), round(g * 255), round(b * 255), 255))
        rows.append(row)
    return rows


def blur_icon(width=240, height=135):
    """Soft blots over a warm room colour: what a blurred camera background looks like."""
    blots = [(60, 40, 50, "#F2B36B"), (170, 70, 60, "#7FA8D8"), (110, 110, 45, "#9CCB8A"),
             (210, 20, 35, "#E98C8C")]
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            colour = mix(rgb("#D9CFC1"), rgb("#8E8A99"), y / height)
            for cx, cy, r, tint in blots:
                d = math.hypot(x - cx, y - cy)
                colour = mix(colour, rgb(tint), 0.8 * math.exp(-(d / r) ** 2))
            row.append(tuple(round(c * 255) for c in colour) + (255,))
        rows.append(row)
    return rows


def main():
    os.makedirs(OUT, exist_ok=True)
    write_png(os.path.join(OUT, "matting_blur.png"), 240, 135, blur_icon())
    with tempfile.TemporaryDirectory() as work:
        number = 0
        for palette in PALETTES:
            for scene in SCENES:
                number += 1
                png = os.path.join(work, "%d.png" % number)
                write_png(png, WIDTH, HEIGHT, picture(scene, palette))
                to_jpeg(png, os.path.join(OUT, "matting_image_%d.jpg" % number), WIDTH, HEIGHT)


if __name__ == "__main__":
    main()
