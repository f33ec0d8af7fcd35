#!/usr/bin/env python3
"""Draws the pictures of the share source picker.

Pure Python, with the shapes and PNG writer of resources/drawing.py; rerun it after
changing a drawing:
    python3 resources/screenshare/draw_images.py
Each picture is drawn at twice its 96-dpi size so that it stays sharp when scaled.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
from drawing import hex_colour, line, render, union, write_png  # noqa: E402

RES = os.path.join(HERE, "res", "default", "screenshare")


def close_cross(colour):
    # A cross of two round strokes in a 16 x 16 box.
    cross = union(line(4, 4, 12, 12, 1.6), line(12, 4, 4, 12, 1.6))
    return render(32, 32, [(cross, hex_colour(colour))], scale=2)


def main():
    write_png(os.path.join(RES, "btn_close_nor.png"), 32, 32, close_cross("#B8B4CC"))
    write_png(os.path.join(RES, "btn_close_hover.png"), 32, 32, close_cross("#FFFFFF"))


if __name__ == "__main__":
    main()
