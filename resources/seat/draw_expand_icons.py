#!/usr/bin/env python3
"""Draws the expand switch of the floating seat windows (SVG): a chevron pointing down
while the seats are folded away ("btn_down_*": click to show them) and up while they show
("btn_up_*"), grey at rest and white under the mouse, on a faint plate when hovered.

Rerun it after changing a drawing:
    python3 resources/seat/draw_expand_icons.py
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
from drawing import write_text  # noqa: E402

OUT = os.path.join(HERE, "res", "default", "common")
NORMAL = "#B2B5C2"
HOVER = "#FFFFFF"


def chevron(points_down, colour, plate):
    # 32 x 32, the chevron 12 wide and 6 high around the centre.
    ys = (13, 19) if points_down else (19, 13)
    parts = ['<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">']
    if plate:
        parts.append('<rect x="4" y="4" width="24" height="24" rx="6" fill="#FFFFFF" fill-opacity="0.12"/>')
    parts.append('<polyline points="10,%d 16,%d 22,%d" fill="none" stroke="%s" stroke-width="2"'
                 ' stroke-linecap="round" stroke-linejoin="round"/>' % (ys[0], ys[1], ys[0], colour))
    parts.append("</svg>\n")
    return "\n".join(parts)


def main():
    for name, down in (("btn_down", True), ("btn_up", False)):
        write_text(os.path.join(OUT, name + "_normal.svg"), chevron(down, NORMAL, False))
        write_text(os.path.join(OUT, name + "_hover.svg"), chevron(down, HOVER, True))


if __name__ == "__main__":
    main()
