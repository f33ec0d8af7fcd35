#!/usr/bin/env python3
"""Draws the pictures of the class-over panel and the class-start recording strip.

Pure Python (zlib only), with the PNG writer and colour blend of resources/drawing.py;
rerun it after changing a drawing:
    python3 resources/classroomdialogs/draw_images.py
Each picture is drawn at twice its 96-dpi size so that it stays sharp when scaled.
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
from drawing import over, write_png  # noqa: E402

RES = os.path.join(HERE, "res", "default")


class Shape:
    """A coverage test inside a bounding box, painted in one colour."""

    def __init__(self, box, inside, rgba):
        self.box = box  # (x0, y0, x1, y1)
        self.inside = inside  # (x, y) -> bool
        self.rgba = rgba


def circle(cx, cy, r, rgba):
    return Shape((cx - r, cy - r, cx + r, cy + r),
                 lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, rgba)


def ring(cx, cy, r, width, rgba):
    inner = r - width

    def inside(x, y):
        d = (x - cx) ** 2 + (y - cy) ** 2
        return inner * inner <= d <= r * r
    return Shape((cx - r, cy - r, cx + r, cy + r), inside, rgba)


def ellipse(cx, cy, rx, ry, rgba):
    return Shape((cx - rx, cy - ry, cx + rx, cy + ry),
                 lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1, rgba)


def segment(x1, y1, x2, y2, w, rgba):
    def inside(x, y):
        dx, dy = x2 - x1, y2 - y1
        t = max(0.0, min(1.0, ((x - x1) * dx + (y - y1) * dy) / (dx * dx + dy * dy)))
        px, py = x1 + t * dx, y1 + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= (w / 2) ** 2
    h = w / 2
    return Shape((min(x1, x2) - h, min(y1, y2) - h, max(x1, x2) + h, max(y1, y2) + h),
                 inside, rgba)


def polygon(points, rgba):
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]

    def inside(x, y):
        hit = False
        j = len(points) - 1
        for i in range(len(points)):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                hit = not hit
            j = i
        return hit
    return Shape((min(xs), min(ys), max(xs), max(ys)), inside, rgba)


def render(width, height, shapes, samples=3, backdrop=None):
    """backdrop(x, y) -> (r, g, b, a) in 0..1 under every shape; transparent without."""
    rows = []
    for py in range(height):
        row = []
        for px in range(width):
            colour = backdrop(px + 0.5, py + 0.5) if backdrop else (0.0, 0.0, 0.0, 0.0)
            for shape in shapes:
                x0, y0, x1, y1 = shape.box
                if px + 1 < x0 or px > x1 or py + 1 < y0 or py > y1:
                    continue
                hits = 0
                for sy in range(samples):
                    for sx in range(samples):
                        if shape.inside(px + (sx + 0.5) / samples, py + (sy + 0.5) / samples):
                            hits += 1
                if hits:
                    r, g, b, a = shape.rgba
                    colour = over(colour, (r / 255, g / 255, b / 255,
                                           a / 255 * hits / (samples * samples)))
            row.append(tuple(int(round(v * 255)) for v in colour))
        rows.append(row)
    return rows


def save(path, width, height, rows):
    write_png(path, width, height, rows)
    print("wrote", os.path.relpath(path, HERE))


def class_over_background():
    """Deep violet, lighter towards the upper middle where the bell sits; no hard edges,
    because the panel stretches it over the whole window."""
    w, h = 480, 270
    top = (0x33, 0x2A, 0x5E)
    bottom = (0x17, 0x13, 0x2B)
    glow = (0x4A, 0x3D, 0x85)
    rows = []
    for y in range(h):
        row = []
        for x in range(w):
            t = y / (h - 1)
            base = [top[i] + (bottom[i] - top[i]) * t for i in range(3)]
            d = math.hypot((x - w / 2) / (w * 0.45), (y - h * 0.38) / (h * 0.45))
            g = max(0.0, 1 - d) ** 2 * 0.55
            row.append(tuple(int(round(base[i] + (glow[i] - base[i]) * g)) for i in range(3))
                       + (255,))
        rows.append(row)
    save(os.path.join(RES, "public", "ic_over_class_bg.png"), w, h, rows)


def bell_shapes(k):
    """The bell of the class-over panel on a 233 x 220 canvas, scaled by k."""
    def p(x, y):
        return (x * k, y * k)

    gold = (0xF7, 0xB9, 0x4A, 255)
    dark_gold = (0xE0, 0x93, 0x2A, 255)
    light = (0xFF, 0xDC, 0x8C, 255)
    violet = (0xBD, 0x99, 0xFF, 255)
    halo = (0x5B, 0x4B, 0xA0, 110)
    cx = 116.5
    shapes = [circle(cx * k, 112 * k, 92 * k, halo)]
    # Knob, dome, flared body and rim.
    shapes.append(ring(cx * k, 40 * k, 11 * k, 5 * k, dark_gold))
    shapes.append(circle(cx * k, 88 * k, 44 * k, gold))
    shapes.append(polygon([p(cx - 44, 88), p(cx + 44, 88), p(cx + 52, 140), p(cx + 66, 160),
                           p(cx - 66, 160), p(cx - 52, 140)], gold))
    shapes.append(ellipse(cx * k, 160 * k, 68 * k, 10 * k, dark_gold))
    # Clapper under the rim.
    shapes.append(circle(cx * k, 176 * k, 11 * k, dark_gold))
    # A highlight down the left of the body.
    shapes.append(segment(*p(cx - 22, 72), *p(cx - 30, 132), 7 * k, light))
    # Sparkles: the bell is ringing.
    for x1, y1, x2, y2 in ((40, 70, 28, 60), (34, 104, 18, 104), (40, 138, 28, 148),
                           (193, 70, 205, 60), (199, 104, 215, 104), (193, 138, 205, 148)):
        shapes.append(segment(*p(x1, y1), *p(x2, y2), 4 * k, violet))
    return shapes


def class_over_bell():
    k = 2
    save(os.path.join(RES, "public", "ic_class_over_bell.png"), 233 * k, 220 * k,
         render(233 * k, 220 * k, bell_shapes(k)))


def record_button():
    """The record button as the strip shows it: a white ring round a red dot."""
    k = 2
    shapes = [ring(14 * k, 14 * k, 12 * k, 2 * k, (255, 255, 255, 235)),
              circle(14 * k, 14 * k, 6 * k, (0xFF, 0x4D, 0x4F, 255))]
    save(os.path.join(RES, "common", "btn_record_nor-1.png"), 28 * k, 28 * k,
         render(28 * k, 28 * k, shapes, samples=4))


def record_countdown():
    """A stopwatch: white dial with an orange hand, the crown on top."""
    k = 2
    white = (255, 255, 255, 235)
    orange = (0xEF, 0x90, 0x35, 255)
    shapes = [segment(11 * k, 2.5 * k, 17 * k, 2.5 * k, 2.5 * k, white),
              segment(14 * k, 3 * k, 14 * k, 6 * k, 2 * k, white),
              ring(14 * k, 16 * k, 11 * k, 2 * k, white),
              segment(14 * k, 16 * k, 14 * k, 9 * k, 2.2 * k, orange),
              segment(14 * k, 16 * k, 19 * k, 19 * k, 2.2 * k, orange),
              circle(14 * k, 16 * k, 1.8 * k, orange)]
    save(os.path.join(RES, "board", "record_countdown.png"), 28 * k, 28 * k,
         render(28 * k, 28 * k, shapes, samples=4))


def main():
    class_over_background()
    class_over_bell()
    record_button()
    record_countdown()


if __name__ == "__main__":
    main()
