#!/usr/bin/env python3
"""Draws the splash animation: a ring of eight dots whose bright dot turns round."""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from drawing import write_gif  # noqa: E402

SIZE = 200
FRAMES = 8
PALETTE = [(255, 255, 255), (222, 226, 234), (160, 172, 196), (64, 128, 255)]


def frame(index):
    pixels = bytearray(SIZE * SIZE)
    centre, radius, dot = SIZE / 2, 62, 13
    for k in range(8):
        angle = 2 * math.pi * k / 8 - math.pi / 2
        cx, cy = centre + radius * math.cos(angle), centre + radius * math.sin(angle)
        age = (index - k) % 8
        colour = 3 if age == 0 else (2 if age < 3 else 1)
        for y in range(int(cy - dot), int(cy + dot) + 1):
            for x in range(int(cx - dot), int(cx + dot) + 1):
                if (x - cx) ** 2 + (y - cy) ** 2 <= dot * dot:
                    pixels[y * SIZE + x] = colour
    return bytes(pixels)


def main(path):
    write_gif(path, SIZE, PALETTE, [frame(i) for i in range(FRAMES)], 10)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "res/default/public/splash.gif")
