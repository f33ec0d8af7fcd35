#!/usr/bin/env python3
"""Draws the class timer's pictures: the stopwatch beside a student's timer
(timer_normal.png, 37 x 33, painted at twice that size) and the alert icon of the strip
that tells the teacher the class runs past its end (time_over_alert.svg, 16 x 16).

Pure Python (zlib only), with the shapes and the writers of resources/drawing.py; rerun it
after changing a drawing:
    python3 resources/timer/draw_timer_images.py
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
from drawing import circle, hex_colour, line, rect, render, ring, rotate, write_png, write_text  # noqa: E402

RES = os.path.join(HERE, "res", "default")
SCALE = 2
ORANGE = hex_colour("#EF9035")
WHITE = hex_colour("#FFFFFF")


def stopwatch():
    # A round orange watch with a crown, a side button, white hands at ten past.
    face = circle(18.5, 18.5, 12.5)
    crown = rect(15.5, 1.5, 21.5, 4.5, 1.0)
    stem = rect(17.3, 4, 19.7, 6.5)
    button = rotate(rect(28.5, 5.5, 32.5, 8.5, 1.0), 45, 30.5, 7)
    hands = [(line(18.5, 18.5, 18.5, 10.5, 2.2), WHITE), (line(18.5, 18.5, 24, 18.5, 2.2), WHITE),
             (circle(18.5, 18.5, 1.8), WHITE)]
    rim = ring(18.5, 18.5, 12.5, 1.2)
    return [(face, ORANGE), (crown, ORANGE), (stem, ORANGE), (button, ORANGE),
            (rim, hex_colour("#FFFFFF", 0.35))] + hands


ALERT_SVG = """<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">
  <circle cx="8" cy="8" r="7" fill="none" stroke="#FFFFFF" stroke-width="1.4"/>
  <rect x="7.2" y="3.6" width="1.6" height="5.6" rx="0.8" fill="#FFFFFF"/>
  <circle cx="8" cy="11.6" r="1" fill="#FFFFFF"/>
</svg>
"""


def main():
    width, height = 37, 33
    write_png(os.path.join(RES, "toolbar", "timer_normal.png"), width * SCALE, height * SCALE,
              render(width * SCALE, height * SCALE, stopwatch(), samples=4, scale=SCALE))
    write_text(os.path.join(RES, "common", "time_over_alert.svg"), ALERT_SVG)


if __name__ == "__main__":
    main()
