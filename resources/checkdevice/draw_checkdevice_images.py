#!/usr/bin/env python3
"""Draws the device-check pictures: the step indicators (speaker, microphone, camera; waiting
and running), the result badges, the start picture, the speaker's sound waves, the
microphone's level meter (0 to 5), the tips page's backdrop and its three tip icons (PNG,
straight alpha).

Pure Python (zlib only); rerun it after changing a drawing:
    python3 resources/checkdevice/draw_checkdevice_images.py
Shapes are given in the widget's own pixels and painted at twice that size, so the
pictures stay sharp at 144 dpi.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
from drawing import (circle, ellipse, hex_colour, line, polygon, polyline, rect, render,  # noqa: E402
                     ring, union, write_png)

OUT = os.path.join(HERE, "res", "default", "checkdevice")
SCALE = 2

WHITE = hex_colour("#FFFFFF")
ORANGE = hex_colour("#EF9035")
GREEN = hex_colour("#46C070")
RED = hex_colour("#F2564B")
PURPLE = hex_colour("#3D3470")
DEEP = hex_colour("#292447")
MUTED = hex_colour("#8C84B8")
FAINT = hex_colour("#FFFFFF", 0.25)


def save(name, width, height, layers, samples=3):
    write_png(os.path.join(OUT, name), width * SCALE, height * SCALE,
              render(width * SCALE, height * SCALE, layers, samples=samples, scale=SCALE))


# Glyphs in a 48 x 48 box, centred on (24, 24).
def speaker_glyph(cx, cy, s):
    body = polygon([(cx - 9 * s, cy - 4 * s), (cx - 4 * s, cy - 4 * s), (cx + 3 * s, cy - 10 * s),
                    (cx + 3 * s, cy + 10 * s), (cx - 4 * s, cy + 4 * s), (cx - 9 * s, cy + 4 * s)])
    wave = union(*[minus_left(ring(cx + 3 * s, cy, r * s, 2 * s), cx + 5 * s)
                   for r in (7, 12)])
    return union(body, wave)


def minus_left(shape, x0):
    return lambda x, y: x > x0 and shape(x, y)


def mic_glyph(cx, cy, s):
    capsule = rect(cx - 4 * s, cy - 12 * s, cx + 4 * s, cy + 3 * s, 4 * s)
    cup = lambda x, y: y > cy - 2 * s and ring(cx, cy - 2 * s, 9 * s, 2 * s)(x, y)  # noqa: E731
    stem = line(cx, cy + 7 * s, cx, cy + 12 * s, 2 * s)
    base = line(cx - 5 * s, cy + 12 * s, cx + 5 * s, cy + 12 * s, 2 * s)
    return union(capsule, cup, stem, base)


def camera_glyph(cx, cy, s):
    body = rect(cx - 12 * s, cy - 7 * s, cx + 4 * s, cy + 7 * s, 3 * s)
    lens = polygon([(cx + 5 * s, cy - 2 * s), (cx + 12 * s, cy - 7 * s), (cx + 12 * s, cy + 7 * s),
                    (cx + 5 * s, cy + 2 * s)])
    return union(body, lens)


GLYPHS = {"speaker": speaker_glyph, "mic": mic_glyph, "camera": camera_glyph}


def tabs():
    for name, glyph in GLYPHS.items():
        save("ic_tab_%s_check.png" % name, 48, 48,
             [(circle(24, 24, 24), ORANGE), (glyph(24, 24, 1.0), WHITE)])
        save("ic_tab_%s_uncheck.png" % name, 48, 48,
             [(circle(24, 24, 24), DEEP), (ring(24, 24, 24, 1.5), MUTED), (glyph(24, 24, 1.0), MUTED)])


def badges():
    tick = polyline([(4.5, 9.5), (7.5, 12.5), (13.5, 6)], 2.2)
    cross = union(line(5.5, 5.5, 12.5, 12.5, 2.2), line(12.5, 5.5, 5.5, 12.5, 2.2))
    save("ic_result_normal.png", 18, 18, [(circle(9, 9, 9), GREEN), (tick, WHITE)], samples=4)
    save("ic_result_error.png", 18, 18, [(circle(9, 9, 9), RED), (cross, WHITE)], samples=4)


def start():
    # A laptop with a headset: everything the check looks at.
    screen = rect(30, 20, 131, 88, 6)
    inner = rect(36, 26, 125, 82, 3)
    base = polygon([(18, 94), (143, 94), (151, 106), (10, 106)])
    band = lambda x, y: y < 60 and ring(80, 60, 32, 5)(x, y)  # noqa: E731
    cups = union(rect(42, 52, 54, 76, 5), rect(106, 52, 118, 76, 5))
    save("ic_start.png", 161, 134, [(ellipse(80, 120, 70, 8), FAINT), (screen, MUTED),
                                    (inner, DEEP), (base, MUTED), (band, ORANGE), (cups, ORANGE)])
    save("ic_tab_separation.png", 86, 2, [(rect(0, 0, 86, 2), MUTED)])


def voice():
    for step in (0, 1):
        waves = [ring(28, 40, r, 4) for r in ((14, 24) if step == 0 else (14, 24, 34))]
        arcs = lambda x, y, w=waves: x > 32 and any(s(x, y) for s in w)  # noqa: E731
        body = polygon([(10, 32), (20, 32), (32, 20), (32, 60), (20, 48), (10, 48)])
        save("ic_voice_%d.png" % step, 80, 80, [(body, WHITE), (arcs, ORANGE)])


def meter():
    for level in range(6):
        layers = [(mic_glyph(40, 34, 1.6), WHITE)]
        for i in range(5):
            colour = GREEN if i < level else FAINT
            layers.append((rect(16 + i * 10, 68, 23 + i * 10, 74, 2), colour))
        save("ic_mic_%d.png" % level, 80, 80, layers)


def tips_page():
    save("ic_result_bg.png", 208, 99, [(rect(0, 0, 208, 99, 8), hex_colour("#322B5C")),
                                       (circle(190, 10, 30), hex_colour("#3D3470")),
                                       (circle(15, 95, 22), hex_colour("#3D3470"))], samples=2)
    plate = circle(56, 56, 56)
    battery = union(rect(30, 40, 78, 72, 5), rect(78, 50, 84, 62, 2))
    charge = polygon([(58, 44), (46, 58), (55, 58), (50, 70), (64, 54), (55, 54)])
    save("ic_tip_power.png", 112, 112, [(plate, PURPLE), (battery, WHITE), (charge, GREEN)])
    arcs = [lambda x, y, r=r: y < 74 and ring(56, 74, r, 6)(x, y) and abs(x - 56) < (74 - y) * 1.1
            for r in (14, 28, 42)]
    save("ic_tip_net.png", 112, 112, [(plate, PURPLE), (union(*arcs), WHITE),
                                      (circle(56, 74, 6), ORANGE)])
    save("ic_tip_voice.png", 112, 112, [(plate, PURPLE), (speaker_glyph(50, 56, 2.0), WHITE),
                                        (line(78, 44, 92, 68, 5), ORANGE)])


def close():
    cross = union(line(10, 10, 20, 20, 2), line(20, 10, 10, 20, 2))
    save("ic_close.png", 30, 30, [(circle(15, 15, 15), hex_colour("#FFFFFF", 0.1)), (cross, WHITE)])


def main():
    os.makedirs(OUT, exist_ok=True)
    close()
    tabs()
    badges()
    start()
    voice()
    meter()
    tips_page()


if __name__ == "__main__":
    main()
