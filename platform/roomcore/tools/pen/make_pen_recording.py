#!/usr/bin/env python3
"""Makes the dot-pen recording a headless member writes with (roomcore-member's "pen"
call): a student's answers written into the answer areas of the class material's practice
book (resources/classmaterial/practice/pages.json), as a pen would report them:
    writing.jsonl   one sample a line:
                    {"t","dot","book","pageNo","x","y","width","state"}
                    t in ms from the start, the page's dot address, book and page number,
                    the point in page units (1240 wide), the line's width and the state
                    (0 pen down, 1 moving, 2 pen up)
The answers: "3/4" for question 1 and "12" for question 2 on page 1, then "7" for
question 3 on page 2.  Pure Python; rerun it after changing the book or the answers:
    python3 platform/roomcore/tools/pen/make_pen_recording.py
"""
import json
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
BOOK_INDEX = os.path.join(HERE, "..", "..", "..", "..", "resources", "classmaterial",
                          "practice", "pages.json")
OUT = os.path.join(HERE, "writing.jsonl")

PAGE_WIDTH = 1240.0
# The printed copy of the book this student writes in: each page's dot address.
DOT_ADDRESS = "2002.{book}.{page}"
SAMPLE_MS = 8          # a pen reports about 125 points a second
STEP = 7.0             # page units between two reported points at writing speed
WIDTH = 8.0            # the boards' own pen width, in page units
STROKE_PAUSE_MS = 220  # the pen lifted between two strokes of an answer
ANSWER_PAUSE_MS = 700  # between two answers
PAGE_PAUSE_MS = 1500   # turning to the next page

# Glyphs on a box 1 wide and 1 high (y down), each a list of strokes (polylines).
GLYPHS = {
    "1": [[(0.25, 0.22), (0.55, 0.0), (0.55, 1.0)]],
    "2": [[(0.1, 0.25), (0.3, 0.03), (0.65, 0.0), (0.88, 0.2), (0.82, 0.45), (0.1, 1.0),
           (0.92, 1.0)]],
    "3": [[(0.1, 0.1), (0.4, 0.0), (0.78, 0.08), (0.85, 0.28), (0.5, 0.48), (0.88, 0.66),
           (0.85, 0.9), (0.5, 1.0), (0.1, 0.9)]],
    "4": [[(0.7, 1.0), (0.7, 0.0), (0.05, 0.7), (0.95, 0.7)]],
    "/": [[(0.85, 0.0), (0.15, 1.0)]],
    "7": [[(0.1, 0.0), (0.9, 0.0), (0.4, 1.0)]],
}

# (page, question, answer, where its top stands in the area, as a share of the area's
# height); page 2's tall area is written in its upper part
ANSWERS = [(1, 1, "3/4", 0.25), (1, 2, "12", 0.25), (2, 3, "7", 0.15)]


def resample(polyline):
    """The polyline's points STEP apart along it, both ends included."""
    points = [polyline[0]]
    for (x0, y0), (x1, y1) in zip(polyline, polyline[1:]):
        length = math.hypot(x1 - x0, y1 - y0)
        steps = max(1, int(math.ceil(length / STEP)))
        for i in range(1, steps + 1):
            points.append((x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps))
    return points


def answer_strokes(text, area, place):
    """The answer's strokes in page units, written left to right across the area."""
    left, top, width, height = area
    glyph_height = min(height, 400) * 0.5
    glyph_width = glyph_height * 0.6
    gap = glyph_width * 0.35
    x = left + width * 0.08
    y = top + height * place
    strokes = []
    for char in text:
        for stroke in GLYPHS[char]:
            strokes.append([(x + gx * glyph_width, y + gy * glyph_height) for gx, gy in stroke])
        x += glyph_width + gap
    return strokes


def main():
    with open(BOOK_INDEX) as index:
        pages = {(p["book"], p["page"]): p for p in json.load(index)["pages"]}
    samples = []
    t = 0
    last_page = None
    for page_no, question, text, place in ANSWERS:
        page = pages[(1, page_no)]
        scale = PAGE_WIDTH / page["dotWidth"]
        area = next(q["area"] for q in page["questions"] if q["id"] == question)
        area = [v * scale for v in area]
        if last_page is not None:
            t += PAGE_PAUSE_MS if page_no != last_page else ANSWER_PAUSE_MS
        last_page = page_no
        for n, stroke in enumerate(answer_strokes(text, area, place)):
            if n:
                t += STROKE_PAUSE_MS
            points = resample(stroke)
            for i, (x, y) in enumerate(points):
                state = 0 if i == 0 else 2 if i == len(points) - 1 else 1
                samples.append({"t": t, "dot": DOT_ADDRESS.format(book=1, page=page_no),
                                "book": 1, "pageNo": page_no, "x": round(x, 1),
                                "y": round(y, 1), "width": WIDTH, "state": state})
                t += SAMPLE_MS
    with open(OUT, "w") as out:
        for sample in samples:
            out.write(json.dumps(sample, separators=(",", ":")) + "\n")


if __name__ == "__main__":
    main()
