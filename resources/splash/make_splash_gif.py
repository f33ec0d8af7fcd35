#!/usr/bin/env python3
"""Draws the splash animation: a ring of eight dots whose bright dot turns round."""
import math
import struct
import sys

SIZE = 200
FRAMES = 8
PALETTE = [(255, 255, 255), (222, 226, 234), (160, 172, 196), (64, 128, 255)]


def lzw(pixels, min_code_size):
    clear, eoi = 1 << min_code_size, (1 << min_code_size) + 1
    out, bits, nbits = bytearray(), 0, 0

    def emit(code, width):
        nonlocal bits, nbits
        bits |= code << nbits
        nbits += width
        while nbits >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8

    width = min_code_size + 1
    table = {bytes([i]): i for i in range(clear)}
    next_code = eoi + 1
    emit(clear, width)
    current = bytes([pixels[0]])
    for p in pixels[1:]:
        candidate = current + bytes([p])
        if candidate in table:
            current = candidate
            continue
        emit(table[current], width)
        if next_code < 4096:
            table[candidate] = next_code
            next_code += 1
            if next_code > (1 << width) and width < 12:
                width += 1
        else:
            emit(clear, width)
            table = {bytes([i]): i for i in range(clear)}
            next_code = eoi + 1
            width = min_code_size + 1
        current = bytes([p])
    emit(table[current], width)
    emit(eoi, width)
    if nbits:
        out.append(bits & 0xFF)
    return bytes(out)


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
    data = bytearray(b"GIF89a")
    data += struct.pack("<HHBBB", SIZE, SIZE, 0xF1, 0, 0)  # global table of 4 colours
    for rgb in PALETTE:
        data += bytes(rgb)
    data += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"  # loop for ever
    for i in range(FRAMES):
        data += b"\x21\xF9\x04\x00" + struct.pack("<H", 10) + b"\x00\x00"  # 100 ms
        data += b"\x2C" + struct.pack("<HHHHB", 0, 0, SIZE, SIZE, 0)
        min_code_size = 2
        data.append(min_code_size)
        encoded = lzw(frame(i), min_code_size)
        for start in range(0, len(encoded), 255):
            block = encoded[start:start + 255]
            data.append(len(block))
            data += block
        data.append(0)
    data.append(0x3B)
    with open(path, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "res/default/public/splash.gif")
