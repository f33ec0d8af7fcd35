#!/usr/bin/env python3
"""Makes the class's two-page document, documents/fractions_worksheet.pdf: a worksheet
(page 1: bars cut into fifths, some filled, to be named as fractions) and its answers
(page 2: the same bars with the fractions written beside them).  A4 landscape; each page
has a coloured band of its own at the top (page 1 blue, page 2 green) so that a reader
can tell which page it shows.

Pure Python: the PDF is written by hand (one of the standard fonts, no pictures), small
and the same bytes on every run:
    python3 resources/classmaterial/make_pdf.py
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "documents", "fractions_worksheet.pdf")
WIDTH, HEIGHT = 842, 595
BANDS = [(0.184, 0.435, 0.816), (0.180, 0.620, 0.267)]  # page 1 blue, page 2 green
INK = (0.247, 0.224, 0.431)
FILLED = [1, 2, 3, 4]  # fifths filled on each row


def text(x, y, size, words, colour=(0, 0, 0)):
    escaped = words.replace("\\", "\\\\").replace("(", "\\(").replace(")", "\\)")
    return "%.3f %.3f %.3f rg BT /F1 %d Tf %d %d Td (%s) Tj ET\n" % (colour + (size, x, y,
                                                                            escaped))


def box(x, y, w, h, fill=None, stroke=None):
    out = ""
    if fill:
        out += "%.3f %.3f %.3f rg %d %d %d %d re f\n" % (fill + (x, y, w, h))
    if stroke:
        out += "%.3f %.3f %.3f RG 2 w %d %d %d %d re S\n" % (stroke + (x, y, w, h))
    return out


def page(number):
    band = BANDS[number - 1]
    title = "Fractions worksheet" if number == 1 else "Fractions worksheet: answers"
    out = box(0, HEIGHT - 90, WIDTH, 90, fill=band)
    out += text(48, HEIGHT - 58, 30, title, (1, 1, 1))
    out += text(48, HEIGHT - 130, 16,
                "Which part of each bar is filled?" if number == 1
                else "Count the filled parts over the five parts of the bar.", INK)
    for row, filled in enumerate(FILLED):
        y = HEIGHT - 210 - row * 90
        for k in range(5):
            out += box(48 + k * 90, y, 90, 56, fill=band if k < filled else None, stroke=INK)
        answer = "%d/5" % filled if number == 2 else "____"
        out += text(560, y + 18, 26, answer, INK)
    out += text(WIDTH - 90, 28, 12, "%d / 2" % number, INK)
    return out.encode("ascii")


def main():
    objects = []  # bodies, numbered from 1

    def add(body):
        objects.append(body)
        return len(objects)

    font = add(b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>")
    pages_id = len(objects) + 2 + 2 * 2  # catalog, pages come after the page objects
    kids = []
    for number in (1, 2):
        content = page(number)
        stream = add(b"<< /Length %d >>\nstream\n" % len(content) + content + b"endstream")
        kids.append(add(("<< /Type /Page /Parent %d 0 R /MediaBox [0 0 %d %d] "
                         "/Resources << /Font << /F1 %d 0 R >> >> /Contents %d 0 R >>"
                         % (pages_id, WIDTH, HEIGHT, font, stream)).encode("ascii")))
    catalog = add(("<< /Type /Catalog /Pages %d 0 R >>" % pages_id).encode("ascii"))
    assert add(("<< /Type /Pages /Kids [%s] /Count %d >>"
                % (" ".join("%d 0 R" % k for k in kids), len(kids))).encode("ascii")) == pages_id

    data = bytearray(b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")
    offsets = []
    for number, body in enumerate(objects, 1):
        offsets.append(len(data))
        data += b"%d 0 obj\n" % number + body + b"\nendobj\n"
    xref = len(data)
    data += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for offset in offsets:
        data += b"%010d 00000 n \n" % offset
    data += (b"trailer\n<< /Size %d /Root %d 0 R >>\nstartxref\n%d\n%%%%EOF\n"
             % (len(objects) + 1, catalog, xref))
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    with open(OUT, "wb") as f:
        f.write(bytes(data))


if __name__ == "__main__":
    main()
