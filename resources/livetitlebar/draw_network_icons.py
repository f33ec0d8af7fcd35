#!/usr/bin/env python3
"""Draws the title bar's network quality icons: four rising bars, lit by quality.

    python3 resources/livetitlebar/draw_network_icons.py
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from drawing import write_text  # noqa: E402

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "res", "default", "livetitlebar")
UNLIT = "#FFFFFF\" fill-opacity=\"0.3"

# name: (lit bars, colour, crossed out)
ICONS = {
    "network_good": (4, "#25C47A", False),
    "network_normal": (3, "#FF9A26", False),
    "network_bad": (1, "#FC3C35", False),
    "network_disabled": (0, "#B2B5C2", True),
}


def draw(lit, colour, crossed):
    parts = ['<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 20 20">']
    for i in range(4):
        height = 5 + 4 * i
        x = 2 + 4.5 * i
        fill = colour if i < lit else UNLIT
        parts.append(
            f'  <rect x="{x:g}" y="{18 - height}" width="3" height="{height}" rx="1" fill="{fill}"/>')
    if crossed:
        parts.append('  <path d="M12 3 L18 9 M18 3 L12 9" stroke="#FC3C35" stroke-width="2" '
                     'stroke-linecap="round"/>')
    parts.append("</svg>")
    return "\n".join(parts) + "\n"


def main():
    for name, (lit, colour, crossed) in ICONS.items():
        write_text(os.path.join(HERE, name + ".svg"), draw(lit, colour, crossed))


if __name__ == "__main__":
    main()
