#!/usr/bin/env python3
"""Draws the simple images of the base controls, the classroom dialogs and BaseWidgets.

Pure Python (zlib only) so it runs anywhere; rerun it after changing a drawing:
    python3 resources/controls/draw_images.py
"""
import math
import os
import struct
import zlib

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))


def write_png(path, width, height, pixels):
    """pixels: list of rows, each a list of (r, g, b, a) tuples."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw.extend((r, g, b, a))

    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def over(dst, src):
    """Source-over blend of two straight-alpha colours (components 0..1)."""
    sa = src[3]
    da = dst[3]
    oa = sa + da * (1 - sa)
    if oa <= 0:
        return (0.0, 0.0, 0.0, 0.0)
    return tuple((src[i] * sa + dst[i] * da * (1 - sa)) / oa for i in range(3)) + (oa,)


def render(width, height, layers, samples=4):
    """layers: list of (coverage(x, y) -> 0..1, (r, g, b, a) in 0..255)."""
    rows = []
    for py in range(height):
        row = []
        for px in range(width):
            colour = (0.0, 0.0, 0.0, 0.0)
            for cover, rgba in layers:
                hits = 0
                for sy in range(samples):
                    for sx in range(samples):
                        x = px + (sx + 0.5) / samples
                        y = py + (sy + 0.5) / samples
                        hits += cover(x, y)
                c = hits / (samples * samples)
                if c > 0:
                    colour = over(colour, (rgba[0] / 255, rgba[1] / 255, rgba[2] / 255,
                                           rgba[3] / 255 * c))
            row.append(tuple(int(round(v * 255)) for v in colour))
        rows.append(row)
    return rows


def circle(cx, cy, r):
    return lambda x, y: 1.0 if (x - cx) ** 2 + (y - cy) ** 2 <= r * r else 0.0


def segment(x1, y1, x2, y2, w):
    def cover(x, y):
        dx, dy = x2 - x1, y2 - y1
        t = max(0.0, min(1.0, ((x - x1) * dx + (y - y1) * dy) / (dx * dx + dy * dy)))
        px, py = x1 + t * dx, y1 + t * dy
        return 1.0 if (x - px) ** 2 + (y - py) ** 2 <= (w / 2) ** 2 else 0.0
    return cover


def union(*covers):
    return lambda x, y: max(c(x, y) for c in covers)


def shadow(path, size, inner, blur, alpha):
    """A nine-slice shadow: white inner rectangle, soft dark edge fading outwards."""
    left, top, right, bottom = inner
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            cx, cy = x + 0.5, y + 0.5
            dx = max(left - cx, 0, cx - (size - right))
            dy = max(top - cy, 0, cy - (size - bottom))
            d = math.hypot(dx, dy)
            if d == 0:
                row.append((255, 255, 255, 255))
            else:
                a = alpha * max(0.0, 1 - d / blur) ** 2
                row.append((0, 0, 0, int(round(a * 255))))
        rows.append(row)
    write_png(path, size, size, rows)


def main():
    controls = os.path.join(ROOT, "resources", "controls", "res", "default")
    classroom = os.path.join(ROOT, "resources", "classroom", "res", "default")
    widgets = os.path.join(ROOT, "BaseWidgets", "res")

    # Dialog shadow frames: slices 8 top, 12 left/right, 16 bottom.
    shadow(os.path.join(controls, "common", "new_style", "win_shadow.png"), 48,
           (12, 8, 12, 16), 12, 0.35)
    shadow(os.path.join(controls, "common", "new_style", "inner_shadow.png"), 48,
           (12, 8, 12, 16), 10, 0.22)

    # Warning icon of the pill toast: amber disc with a white exclamation mark.
    warn = render(32, 32, [
        (circle(16, 16, 15), (255, 170, 40, 255)),
        (segment(16, 8, 16, 18, 3.6), (255, 255, 255, 255)),
        (circle(16, 23.5, 2.1), (255, 255, 255, 255)),
    ])
    write_png(os.path.join(controls, "public", "ic_warn.png"), 32, 32, warn)

    # Close buttons of the classroom dialogs: a light cross, brighter disc on hover, and a
    # dark cross for dialogs recoloured to a light panel.
    cross = union(segment(11, 11, 21, 21, 2.2), segment(21, 11, 11, 21, 2.2))
    write_png(os.path.join(classroom, "public", "close_normal.png"), 32, 32,
              render(32, 32, [(cross, (255, 255, 255, 190))]))
    write_png(os.path.join(classroom, "public", "close_hover.png"), 32, 32,
              render(32, 32, [(circle(16, 16, 13), (255, 255, 255, 40)),
                              (cross, (255, 255, 255, 255))]))
    write_png(os.path.join(classroom, "public", "close_dark.png"), 32, 32,
              render(32, 32, [(cross, (84, 88, 92, 230))]))

    # Icon of the message box's notices ("info"): blue disc with a white "i".
    info = render(32, 32, [
        (circle(16, 16, 15), (48, 145, 255, 255)),
        (circle(16, 9.5, 2.1), (255, 255, 255, 255)),
        (segment(16, 14, 16, 23.5, 3.4), (255, 255, 255, 255)),
    ])
    write_png(os.path.join(controls, "messagebox", "info.png"), 32, 32, info)

    # Page navigator arrows.
    for name, colour in (("normal", (96, 98, 112, 255)), ("hover", (29, 160, 122, 255))):
        left = union(segment(18, 9, 12, 15, 2.4), segment(12, 15, 18, 21, 2.4))
        right = union(segment(12, 9, 18, 15, 2.4), segment(18, 15, 12, 21, 2.4))
        write_png(os.path.join(widgets, "navigator", "prev_%s.png" % name), 30, 30,
                  render(30, 30, [(left, colour)]))
        write_png(os.path.join(widgets, "navigator", "next_%s.png" % name), 30, 30,
                  render(30, 30, [(right, colour)]))


if __name__ == "__main__":
    main()
