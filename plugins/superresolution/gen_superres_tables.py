"""Writes the two 256 x 256 RGBA tables of the super-resolution passes as a C++ source.

Texel (x, y) answers the window (p0, p1, p2, p3) with x = 16 p2 + p3 and y = 16 p0 + p1,
table A from the high 4-bit halves, table B from the low ones; each channel is one output
pixel's share, stored with an offset of 128.  This pair reproduces nearest-neighbour
doubling exactly: the four windows share their centre p0, so A gives every pixel 4 m(p0)
per window (16 m in all) and B gives the red share l(p0), which the four turned windows
spread over the four pixels: 16 m + l = p0.

    gen_superres_tables.py <qvnn model writer dir> <output .cpp>
"""

import sys

sys.path.insert(0, sys.argv[1])
import qvnn_model as qvnn  # noqa: E402


def table(channel_values):
    data = bytearray()
    for y in range(256):
        p0 = y // 16
        for _x in range(256):
            data.extend(channel_values(p0))
    return bytes(data)


def main():
    table_a = table(lambda m: (128 + 4 * m,) * 4)
    table_b = table(lambda l: (128 + l, 128, 128, 128))
    source = qvnn.cpp_source("qv_superresolution", "SuperResolutionTables.h",
                             [("kLutTableA", table_a), ("kLutTableB", table_b)])
    with open(sys.argv[2], "w") as out:
        out.write(source)


main()
