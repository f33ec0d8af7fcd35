"""Shared pieces of the picture generators under resources/: the PNG writer, colours,
shapes and the supersampling painters.

Pure Python (zlib only).  A generator adds this folder to sys.path and imports what it
needs:
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    from drawing import circle, rect, render, write_png

Shapes are functions (x, y) -> bool; the coverage painter also takes functions returning
0..1.  Colours are straight-alpha (r, g, b, a) with components 0..1 for render() and
0..255 for render_coverage().
"""
import math
import os
import struct
import subprocess
import zlib


def write_png(path, width, height, pixels):
    """pixels: list of rows, each a list of (r, g, b, a) tuples of 0..255."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for px in row:
            raw.extend(px)

    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def to_jpeg(png, jpg, width, height, quality=88):
    """Encodes a PNG file as JPEG at the size given, through GStreamer's encoder (Debian
    packages gstreamer1.0-tools and gstreamer1.0-plugins-good)."""
    subprocess.run(["gst-launch-1.0", "-q", "filesrc", "location=" + png, "!", "pngdec", "!",
                    "videoconvert", "!", "videoscale", "!",
                    "video/x-raw,width=%d,height=%d" % (width, height), "!",
                    "jpegenc", "quality=%d" % quality, "!", "filesink", "location=" + jpg],
                   check=True)


def write_text(path, text):
    """Writes a text picture (SVG), making its folder first."""
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    with open(path, "w") as f:
        f.write(text)


def hex_colour(text, alpha=1.0):
    text = text.lstrip("#")
    return (int(text[0:2], 16) / 255, int(text[2:4], 16) / 255, int(text[4:6], 16) / 255, alpha)


# Shapes: functions (x, y) -> bool, in the caller's units.
def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ellipse(cx, cy, rx, ry):
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1


def ring(cx, cy, r, width):
    return lambda x, y: (r - width) ** 2 <= (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def rect(x0, y0, x1, y1, radius=0.0):
    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        if radius <= 0:
            return True
        cx = min(max(x, x0 + radius), x1 - radius)
        cy = min(max(y, y0 + radius), y1 - radius)
        return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius
    return inside


def outline(x0, y0, x1, y1, radius, width):
    inner = max(0.0, radius - width)
    return minus(rect(x0, y0, x1, y1, radius), rect(x0 + width, y0 + width, x1 - width, y1 - width, inner))


def polygon(points):
    def inside(x, y):
        result = False
        j = len(points) - 1
        for i, (xi, yi) in enumerate(points):
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                result = not result
            j = i
        return result
    return inside


def line(x0, y0, x1, y1, width):
    """A stroke of the given width with round ends."""
    def inside(x, y):
        dx, dy = x1 - x0, y1 - y0
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
        px, py = x0 + t * dx, y0 + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= (width / 2) ** 2
    return inside


def polyline(points, width):
    return union(*[line(*a, *b, width) for a, b in zip(points, points[1:])])


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def minus(a, b):
    return lambda x, y: a(x, y) and not b(x, y)


def rotate(shape, degrees, cx, cy):
    c, s = math.cos(math.radians(degrees)), math.sin(math.radians(degrees))
    # Sample the unrotated shape at the point turned back by the angle.
    return lambda x, y: shape(cx + (x - cx) * c + (y - cy) * s, cy - (x - cx) * s + (y - cy) * c)


def shift(shape, dx, dy):
    return lambda x, y: shape(x - dx, y - dy)


def render(width, height, layers, samples=4, scale=1):
    """layers: list of (shape, (r, g, b, a) in 0..1), painted in order.  Each pixel is
    sampled samples x samples times; shapes are in units of `scale` pixels."""
    rows = []
    for py in range(height):
        row = []
        for px in range(width):
            r = g = b = a = 0.0
            for shape, colour in layers:
                hits = 0
                for sy in range(samples):
                    for sx in range(samples):
                        if shape((px + (sx + 0.5) / samples) / scale, (py + (sy + 0.5) / samples) / scale):
                            hits += 1
                if not hits:
                    continue
                sa = colour[3] * hits / (samples * samples)
                oa = sa + a * (1 - sa)
                if oa > 0:
                    r = (colour[0] * sa + r * a * (1 - sa)) / oa
                    g = (colour[1] * sa + g * a * (1 - sa)) / oa
                    b = (colour[2] * sa + b * a * (1 - sa)) / oa
                a = oa
            row.append((round(r * 255), round(g * 255), round(b * 255), round(a * 255)))
        rows.append(row)
    return rows


def over(dst, src):
    """Source-over blend of two straight-alpha colours (components 0..1)."""
    sa = src[3]
    da = dst[3]
    oa = sa + da * (1 - sa)
    if oa <= 0:
        return (0.0, 0.0, 0.0, 0.0)
    return tuple((src[i] * sa + dst[i] * da * (1 - sa)) / oa for i in range(3)) + (oa,)


def render_coverage(width, height, layers, samples=4):
    """layers: list of (coverage(x, y) -> 0..1, (r, g, b, a) in 0..255), painted in order."""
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


def write_gif(path, size, palette, frames, delay_cs, transparent=None):
    """An endlessly looping GIF of size x size: palette of up to 256 (r, g, b) colours,
    frames as bytes of palette indices (row by row), each shown delay_cs hundredths of a
    second; `transparent` names the palette index drawn as see-through."""
    bits = max(1, (len(palette) - 1).bit_length())
    table = list(palette) + [(0, 0, 0)] * ((1 << bits) - len(palette))
    data = bytearray(b"GIF89a")
    data += struct.pack("<HHBBB", size, size, 0xF0 | (bits - 1), 0, 0)
    for rgb in table:
        data += bytes(rgb)
    data += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"  # loop for ever
    for pixels in frames:
        # With a see-through colour each frame is cleared before the next is drawn.
        flags = 0x00 if transparent is None else 0x09
        data += b"\x21\xF9\x04" + bytes([flags]) + struct.pack("<H", delay_cs)
        data += bytes([transparent or 0, 0])
        data += b"\x2C" + struct.pack("<HHHHB", 0, 0, size, size, 0)
        min_code_size = max(2, bits)
        data.append(min_code_size)
        encoded = lzw(pixels, min_code_size)
        for start in range(0, len(encoded), 255):
            block = encoded[start:start + 255]
            data.append(len(block))
            data += block
        data.append(0)
    data.append(0x3B)
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
