#!/usr/bin/env python3
"""Makes the class's slide deck "fractions": one picture per slide and the deck's package.

Writes, beside this script:
    deck/images/<n>.jpg     the five slide pictures (640 x 360), the slide-image folder a
                            teacher's thumbnail strip downloads from
    deck/fractions.zip      the deck's H5 package: index.html (deck_player.html: the
                            demo deck's slides and steps, each with its picture), the
                            pictures under images/ and small copies under thumbnail/
    deck/index.html         the same player beside the pictures: the deck as the cloud
                            disk keeps it, played from the class server unpacked
Needs GStreamer's JPEG encoder (Debian packages gstreamer1.0-tools and
gstreamer1.0-plugins-good); rerun it after changing a slide or the player:
    python3 resources/classmaterial/make_deck.py
The package is made with fixed entry times, so the same pictures give the same bytes (and
the same MD5, which the class server hands out with it).

Each slide has its own colour (the frame around a white card and the filled part of the
pie), n of five pie sectors filled and n squares counted out, so every slide and its
thumbnail can be told apart at a glance.
"""
import math
import os
import sys
import tempfile
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
from drawing import circle, hex_colour, rect, render, to_jpeg, write_png  # noqa: E402

DECK = os.path.join(HERE, "deck")
WIDTH, HEIGHT = 640, 360
THUMB_WIDTH, THUMB_HEIGHT = 240, 135
# One colour per slide, far apart in hue.
SLIDE_COLOURS = ["#D64541", "#E8A317", "#2E9E44", "#2F6FD0", "#8E44AD"]
CARD = "#FFFFFF"
PIE_EMPTY = "#DDDBE6"
INK = "#3F396E"
ZIP_TIME = (2024, 1, 1, 0, 0, 0)


def sector(cx, cy, r, start_deg, end_deg):
    """A pie sector from start to end, clockwise from twelve o'clock."""
    def inside(x, y):
        dx, dy = x - cx, y - cy
        if dx * dx + dy * dy > r * r:
            return False
        angle = math.degrees(math.atan2(dx, -dy)) % 360
        return start_deg <= angle < end_deg
    return inside


def slide(n):
    colour = hex_colour(SLIDE_COLOURS[n - 1])
    layers = [
        (rect(0, 0, WIDTH, HEIGHT), colour),
        (rect(32, 32, WIDTH - 32, HEIGHT - 32, 18), hex_colour(CARD)),
        (circle(176, 180, 104), hex_colour(PIE_EMPTY)),
        (sector(176, 180, 104, 0, 72 * n), colour),
    ]
    # The sector lines, so that the five parts show even where they are filled.
    for k in range(5):
        a = math.radians(72 * k)
        x1, y1 = 176 + 104 * math.sin(a), 180 - 104 * math.cos(a)
        layers.append((line_shape(176, 180, x1, y1, 3), hex_colour(CARD)))
    for k in range(n):
        x = 340 + k * 50
        layers.append((rect(x, 160, x + 38, 198, 6), hex_colour(INK)))
    # A bar under the squares, as long as the five would be.
    layers.append((rect(340, 220, 578, 228, 4), hex_colour(INK, 0.35)))
    return render(WIDTH, HEIGHT, layers, samples=2)


def line_shape(x0, y0, x1, y1, width):
    def inside(x, y):
        dx, dy = x1 - x0, y1 - y0
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
        px, py = x0 + t * dx, y0 + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= (width / 2) ** 2
    return inside


def add(archive, name, data):
    info = zipfile.ZipInfo(name, ZIP_TIME)
    info.compress_type = zipfile.ZIP_DEFLATED
    info.external_attr = 0o644 << 16
    archive.writestr(info, data)


def main():
    images = os.path.join(DECK, "images")
    os.makedirs(images, exist_ok=True)
    entries = []
    with tempfile.TemporaryDirectory() as work:
        for n in range(1, len(SLIDE_COLOURS) + 1):
            png = os.path.join(work, "%d.png" % n)
            write_png(png, WIDTH, HEIGHT, slide(n))
            full = os.path.join(images, "%d.jpg" % n)
            thumb = os.path.join(work, "thumb%d.jpg" % n)
            to_jpeg(png, full, WIDTH, HEIGHT)
            to_jpeg(png, thumb, THUMB_WIDTH, THUMB_HEIGHT)
            with open(full, "rb") as f:
                entries.append(("images/%d.jpg" % n, f.read()))
            with open(thumb, "rb") as f:
                entries.append(("thumbnail/%d.jpg" % n, f.read()))
    with open(os.path.join(HERE, "deck_player.html"), "rb") as f:
        player = f.read()
    with open(os.path.join(DECK, "index.html"), "wb") as f:
        f.write(player)
    with zipfile.ZipFile(os.path.join(DECK, "fractions.zip"), "w") as archive:
        add(archive, "index.html", player)
        for name, data in sorted(entries):
            add(archive, name, data)


if __name__ == "__main__":
    main()
