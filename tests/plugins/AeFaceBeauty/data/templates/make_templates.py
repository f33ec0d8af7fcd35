#!/usr/bin/env python3
"""Writes the generated test templates.

chain/: a five-segment chain, a first, three middle and a last segment, each with one picture
slot and one caption whose ids get renamed per placed segment; the layer id tells which segment
a placed layer came from.
group/: three group documents (g<n>.json has n + 1 layers, so a group's source can be told
from its layer count; the build scrambles them) and the beat file: 10000 ms, 34 beats 300 ms
apart, strong at beats 3, 12, 15, 22, 25 and 33.
With --filters <folder> (run by the build, which keeps the output): only
filter_identity/ and filter_invert/ in that folder, each a filter template whose one layer draws the input picture
("pre_00") through an exported LOOKUP; its table "table.png" (8 x 8 tiles of 64 x 64, blue
picks the tile, red and green the texel) maps each colour to itself or to its inverse."""
import json
import os
import struct
import sys
import zlib

ROOT = os.path.dirname(os.path.abspath(__file__))
HERE = os.path.join(ROOT, "chain")
STRONG_BEATS = {3, 12, 15, 22, 25, 33}


def segment(layer_id, end=50):
    return {"fr": 24, "sf": 0, "ef": end,
            "assets": [{"id": "pic_00", "w": 64, "h": 64, "p": "slot.png"},
                       {"id": "txt_xq_00", "text": "caption"}],
            "layers": [{"id": layer_id, "sf": 0, "ef": end, "aid": "pic_00"},
                       {"id": layer_id + 100, "sf": 0, "ef": end, "aid": "txt_xq_00"}]}


def main():
    files = [("first.json", 10), ("middle1.json", 21), ("middle2.json", 22),
             ("middle3.json", 23), ("last.json", 30)]
    for name, layer_id in files:
        with open(os.path.join(HERE, name), "w") as out:
            out.write(json.dumps(segment(layer_id), indent=4) + "\n")
    description = {"version": 9, "nm": "chain", "ty": 0, "decode": 0,
                   "segs": [{"p": name} for name, _ in files]}
    with open(os.path.join(HERE, "description.json"), "w") as out:
        out.write(json.dumps(description, indent=4) + "\n")

    for n in range(3):
        document = {"fr": 24, "sf": 0, "ef": 48,
                    "assets": [{"id": "pic_00", "w": 8, "h": 8, "p": "x.png"},
                               {"id": "img_g%d" % n, "w": 8, "h": 8}],
                    "layers": [{"id": k + 1, "sf": 0, "ef": 48, "aid": "pre_00"}
                               for k in range(n + 1)]}
        with open(os.path.join(ROOT, "group", "g%d.json" % n), "w") as out:
            out.write(json.dumps(document, indent=4) + "\n")
    with open(os.path.join(ROOT, "group", "beat.txt"), "w") as out:
        out.write("10000\n")
        for j in range(34):
            out.write("%d,0.5,%d\n" % (300 * (j + 1), 1 if j in STRONG_BEATS else 0))


LOOKUP = "287FCB82-F678-4869-9568-8A6016F8EAF5"


def write_png(path, width, height, rows):
    """rows: height byte strings of width * 3 bytes (RGB)."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    raw = b"".join(b"\0" + row for row in rows)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        out.write(chunk(b"IEND", b""))


def lookup_table(level):
    """The 512 x 512 table of 64 levels per channel; level maps a level (0..63) to a byte."""
    rows = []
    for y in range(512):
        tile_row, green = divmod(y, 64)
        row = bytearray()
        for x in range(512):
            tile_column, red = divmod(x, 64)
            blue = tile_row * 8 + tile_column
            row += bytes((level(red), level(green), level(blue)))
        rows.append(bytes(row))
    return rows


def filter_template(out, name, level):
    folder = os.path.join(out, name)
    os.makedirs(folder, exist_ok=True)
    write_png(os.path.join(folder, "table.png"), 512, 512, lookup_table(level))
    document = {"v": "4.6.8", "fr": 24, "sf": 0, "ef": 100, "w": 64, "h": 48,
                "assets": [{"id": "pre_00", "w": 64, "h": 48, "p": "in.tex"},
                           {"id": "eff_00", "w": 512, "h": 512, "p": "table.png"}],
                "layers": [{"id": 1, "sf": 0, "ef": 100, "aid": "pre_00",
                            "effects": [{"id": LOOKUP, "sf": -1, "ef": -1, "export": 1,
                                         "props": [{"ty": 3, "v": 1.0},
                                                   {"ty": 11, "v": "eff_00"}]}]}]}
    with open(os.path.join(folder, "filter.json"), "w") as out:
        out.write(json.dumps(document, indent=4) + "\n")
    description = {"version": 9, "nm": name, "ty": 3, "decode": 0,
                   "segs": [{"p": "filter.json"}]}
    with open(os.path.join(folder, "description.json"), "w") as out:
        out.write(json.dumps(description, indent=4) + "\n")


def filter_templates(out):
    filter_template(out, "filter_identity", lambda v: round(v * 255 / 63))
    filter_template(out, "filter_invert", lambda v: 255 - round(v * 255 / 63))


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "--filters":
        filter_templates(sys.argv[2])
    else:
        main()
