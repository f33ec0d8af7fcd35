#!/usr/bin/env python3
"""Draws the application icon (a blue rounded square with a white board and pen stroke)
and writes it as a PNG-in-ICO file.  Run from the repository root."""
import struct
import zlib

SIZE = 64


def pixel(x, y):
    r = 12  # corner radius
    cx = min(max(x, r), SIZE - 1 - r)
    cy = min(max(y, r), SIZE - 1 - r)
    if (x - cx) ** 2 + (y - cy) ** 2 > r * r:
        return (0, 0, 0, 0)
    # white board
    if 14 <= x <= 49 and 16 <= y <= 41:
        # a diagonal stroke across it
        if abs((y - 38) + (x - 18) * 0.7) < 2.0 and 18 <= x <= 44:
            return (255, 140, 40, 255)
        return (255, 255, 255, 255)
    # stand
    if 30 <= x <= 33 and 42 <= y <= 50:
        return (255, 255, 255, 255)
    if 22 <= x <= 41 and 50 <= y <= 52:
        return (255, 255, 255, 255)
    return (34, 120, 220, 255)


def png_bytes():
    raw = bytearray()
    for y in range(SIZE):
        raw.append(0)
        for x in range(SIZE):
            raw.extend(pixel(x, y))

    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def main():
    png = png_bytes()
    ico = struct.pack("<HHH", 0, 1, 1)
    ico += struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 32, len(png), 6 + 16)
    with open("resources/common/res/default/common/icon.ico", "wb") as f:
        f.write(ico + png)
    with open("resources/common/res/default/common/icon.png", "wb") as f:
        f.write(png)


if __name__ == "__main__":
    main()
