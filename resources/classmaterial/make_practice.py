#!/usr/bin/env python3
"""Makes the practice book the embedded room's question bank knows:
    practice/pages/<book>_<page>.png   each page's picture: dot paper with a title band and
                                       a framed answer area per question (310 x 438)
    practice/pages.json                which pages there are, their pictures (relative to
                                       practice/), their width in pen dots and, per
                                       question, its id and answer area in pen dots
                                       [left, top, width, height]
Pure Python (zlib only, through ../drawing.py); rerun it after changing the book:
    python3 resources/classmaterial/make_practice.py
A page is DOT_WIDTH pen dots wide and its picture PIXELS_PER_DOT pixels per dot.
"""
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from drawing import write_png  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "practice")
BOOK = 1
DOT_WIDTH = 620
DOT_HEIGHT = 876
PIXELS_PER_DOT = 0.5
WIDTH = int(DOT_WIDTH * PIXELS_PER_DOT)
HEIGHT = int(DOT_HEIGHT * PIXELS_PER_DOT)

PAPER = (255, 255, 255, 255)
DOT = (190, 196, 210, 255)
FRAME = (90, 120, 200, 255)

# page: (title band colour, answer areas in pen dots [(question id, [l, t, w, h])])
PAGES = {
    1: ((245, 190, 80, 255), [(1, [40, 120, 540, 200]), (2, [40, 380, 540, 200])]),
    2: ((120, 200, 140, 255), [(3, [40, 120, 540, 320]), (4, [40, 500, 540, 300])]),
}


def page_pixels(band, areas):
    rows = [[PAPER] * WIDTH for _ in range(HEIGHT)]
    for y in range(0, 36):
        rows[y] = [band] * WIDTH
    for y in range(44, HEIGHT, 8):
        for x in range(4, WIDTH, 8):
            rows[y][x] = DOT
    for _, (left, top, width, height) in areas:
        x0, y0 = int(left * PIXELS_PER_DOT), int(top * PIXELS_PER_DOT)
        x1 = int((left + width) * PIXELS_PER_DOT) - 1
        y1 = int((top + height) * PIXELS_PER_DOT) - 1
        for x in range(x0, x1 + 1):
            rows[y0][x] = rows[y1][x] = FRAME
        for y in range(y0, y1 + 1):
            rows[y][x0] = rows[y][x1] = FRAME
    return rows


def main():
    os.makedirs(os.path.join(OUT, "pages"), exist_ok=True)
    index = []
    for page, (band, areas) in sorted(PAGES.items()):
        image = "pages/%d_%d.png" % (BOOK, page)
        write_png(os.path.join(OUT, image), WIDTH, HEIGHT, page_pixels(band, areas))
        index.append({"book": BOOK, "page": page, "image": image, "dotWidth": DOT_WIDTH,
                      "questions": [{"id": qid, "area": area} for qid, area in areas]})
    with open(os.path.join(OUT, "pages.json"), "w") as out:
        json.dump({"pages": index}, out, indent=1)
        out.write("\n")


if __name__ == "__main__":
    main()
