#!/usr/bin/env python3
"""Writes the triangle lists the face effects draw through, and the frontal face they are
cut from:

- AeFaceTriangles.cpp (beside this script): the edge list (95 triangles over the 55-vertex
  contour mesh, all vertices but 37, 39, 40 and 42), the teeth list (the edge triangles
  that touch none of the panel vertices 44..47 and 49..54) and the reshaping list (155
  triangles over the 123-point dense mesh with rim);
- AeMakeupTables.cpp: the makeup regions (lips, brows, eye shadow, whole face), their
  texture coordinates (the region point sets of the frontal face in picture space) and
  their triangle lists;
- tests/plugins/AeFaceBeauty/support/AeFrontalFace.h: the frontal face's 106 normalised
  landmarks, so that tests build the meshes the lists were cut for;
- AeStickerDefaultFace.cpp (beside this script): the face stickers draw at when no face is
  detected: the points the anchors read as fixed below, the others the frontal face laid
  over them (y growing upward) and kept inside the fixed points' box.

Each list is a Delaunay triangulation (Bowyer-Watson, exact rational arithmetic) of the
mesh built from the frontal face below with the default picture proportions; every
triangle is wound like the edge list's given first three.

Rerun after changing the face or the point choices (the output needs no formatting):
    python3 plugins/AeFaceBeauty/effects/gen_face_triangles.py
With --check it writes nothing and fails when the committed files differ from its output
(a test runs it so).
"""

import math
import os
import sys
from fractions import Fraction

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", "..", ".."))


def mirror_table():
    """The left-right partner of every landmark number."""
    t = list(range(106))

    def pair(a, b):
        t[a], t[b] = b, a

    for i in range(17):
        pair(i, 32 - i)
    for k in range(5):
        pair(33 + k, 42 - k)
    for a, b in [(47, 51), (48, 50), (52, 61), (53, 60), (54, 59), (55, 58), (56, 63),
                 (57, 62), (72, 75), (73, 76), (74, 77), (78, 79), (80, 81), (82, 83),
                 (101, 103), (104, 105)]:
        pair(a, b)
    for k in range(4):
        pair(64 + k, 71 - k)
        pair(84 + k, 90 - k)
    for k in range(3):
        pair(91 + k, 95 - k)
        pair(96 + k, 100 - k)
    return t


def frontal_face():
    """106 landmarks of an upright frontal face in face units (x right, y down, the face
    two units wide), then normalised into the middle of a square picture."""
    p = [None] * 106
    # Jaw: from the top of one ear round the chin to the other, a little squarer than an
    # ellipse.
    for i in range(33):
        t = math.pi * i / 32
        c, s = math.cos(t), math.sin(t)
        p[i] = (-math.copysign(abs(c) ** 0.9, c), -0.25 + 1.25 * s ** 0.9)
    # One side; the other is its mirror image.
    side = {
        33: (-0.85, -0.45), 34: (-0.68, -0.58), 35: (-0.50, -0.62), 36: (-0.32, -0.60),
        37: (-0.15, -0.55),  # upper brow, outer to inner
        64: (-0.66, -0.50), 65: (-0.50, -0.54), 66: (-0.33, -0.52), 67: (-0.17, -0.48),
        52: (-0.70, -0.30), 53: (-0.56, -0.38), 72: (-0.475, -0.40), 54: (-0.39, -0.38),
        55: (-0.25, -0.30), 56: (-0.39, -0.23), 73: (-0.475, -0.21), 57: (-0.56, -0.23),
        74: (-0.475, -0.30), 104: (-0.47, -0.31),  # eye, its centre and pupil
        78: (-0.13, -0.33), 80: (-0.13, -0.02), 82: (-0.22, 0.09),  # nose sides
        47: (-0.21, 0.15), 48: (-0.10, 0.18),  # nose bottom
        84: (-0.40, 0.50), 85: (-0.28, 0.44), 86: (-0.12, 0.40),  # upper lip
        95: (-0.28, 0.58), 94: (-0.14, 0.62),  # lower lip
        96: (-0.32, 0.50), 97: (-0.15, 0.48), 103: (-0.15, 0.53),  # inner lip
    }
    mirror = mirror_table()
    for k, (x, y) in side.items():
        p[k] = (x, y)
        p[mirror[k]] = (-x, y)
    middle = {43: -0.40, 44: -0.25, 45: -0.10, 46: 0.05, 49: 0.20, 87: 0.42, 93: 0.63,
              98: 0.49, 102: 0.54}
    for k, y in middle.items():
        p[k] = (0.0, y)
    assert all(q is not None for q in p)
    return [(0.5 + 0.3 * x, 0.45 + 0.3 * y) for x, y in p]


# The contour mesh: 68-point numbers of vertices 0..42 (then the face panel 43..54).
CONTOUR_TABLE = [0, 1, 4, 6, 8, 10, 12, 15, 16, 64, 67, 66, 65, 63, 62, 61, 60, 31, 35, 33,
                 27, 19, 21, 22, 24, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 17, 18,
                 20, 23, 25, 26]
FOREHEAD_RATIO = 1.2678572
INVERSE_NOSE_LENGTH = 4.547769
INVERSE_CHIN_DROP = 1.9533539
NOSE_TOP_Y = 0.41937399
INVERSE_FACE_WIDTH = 1.6194043


def index106(i68):
    if i68 < 17:
        return 2 * i68
    if i68 < 48:
        return 33 + i68 - 17
    return 84 + i68 - 48


def add(a, b):
    return (a[0] + b[0], a[1] + b[1])


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1])


def mul(a, k):
    return (a[0] * k, a[1] * k)


def contour_mesh(face):
    """The 55 vertices, unmirrored (the mirror into clip space changes no triangle)."""
    L = [face[index106(i)] for i in range(68)]
    v = [L[i] for i in CONTOUR_TABLE]
    c = L[27]
    d = sub(L[33], L[27])
    r = mul(d, FOREHEAD_RATIO * 1.0338029)
    m = mul(d, INVERSE_NOSE_LENGTH)
    a = 0.9
    left, right = sub(L[0], c), sub(L[16], c)
    arc = [(left, 0.8660254, 0.5), (left, 0.70710677, 0.70710677), (left, 0.5, 0.8660254),
           (right, 0.5, 0.8660254), (right, 0.70710677, 0.70710677), (right, 0.8660254, 0.5)]
    for side, k, up in arc:
        v.append(sub(add(c, mul(side, k)), mul(r, up * a)))
    v.append(sub(c, mul(r, 0.87057215)))
    h = sub(c, mul(m, 1.4 * NOSE_TOP_Y))
    w = mul(sub(L[16], L[0]), INVERSE_FACE_WIDTH * 1.4 * 0.5)
    e = mul(add(mul(sub(L[8], c), INVERSE_CHIN_DROP), mul(m, 1.4)), 0.53)
    v += [sub(h, w), add(h, w), add(add(h, w), e), add(sub(h, w), e), h]
    assert len(v) == 55
    return v


# The points the reshaping list is made over: the outline (every second jaw point, the rim
# and the brows, whose tops bound the mesh), and what the reshaping moves or turns about:
# nose, nose sides, eyes with their centres, lips.  The rest lie inside its triangles.
RESHAPE_POINTS = (list(range(0, 33, 2)) + list(range(106, 123)) + [33, 34, 35, 37]
                  + [38, 40, 41, 42] + list(range(43, 64)) + [74, 77] + list(range(80, 104)))


def dense_mesh(face):
    """The 106 landmarks and the 17 rim points, unmirrored."""
    o = face[43]
    return face + [add(o, mul(sub(face[2 * i], o), 1.3)) for i in range(17)]


# --- Delaunay -----------------------------------------------------------------------------

def orient(a, b, c):
    return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])


def in_circle(a, b, c, d):
    """> 0 when d is strictly inside the circle through the counter-clockwise a, b, c."""
    rows = []
    for p in (a, b, c):
        dx, dy = p[0] - d[0], p[1] - d[1]
        rows.append((dx, dy, dx * dx + dy * dy))
    (a1, a2, a3), (b1, b2, b3), (c1, c2, c3) = rows
    return a1 * (b2 * c3 - b3 * c2) - a2 * (b1 * c3 - b3 * c1) + a3 * (b1 * c2 - b2 * c1)


def delaunay(points, use):
    """Triangles (counter-clockwise in the points' frame) over the point numbers in `use`."""
    P = {i: (Fraction(points[i][0]), Fraction(points[i][1])) for i in use}
    big = Fraction(10 ** 6)
    P[-1], P[-2], P[-3] = (-big, -big), (big, -big), (Fraction(0), big)
    tris = {(-1, -2, -3)}
    for i in use:
        p = P[i]
        bad = [t for t in tris if in_circle(P[t[0]], P[t[1]], P[t[2]], p) > 0]
        edges = {}
        for t in bad:
            for e in ((t[0], t[1]), (t[1], t[2]), (t[2], t[0])):
                key = frozenset(e)
                edges[key] = None if key in edges else e
        for t in bad:
            tris.remove(t)
        for e in edges.values():
            if e is not None:
                t = (e[0], e[1], i)
                assert orient(P[t[0]], P[t[1]], P[t[2]]) > 0, t
                tris.add(t)
    return sorted(t for t in tris if min(t) >= 0)


def canonical(t):
    """The rotation of a triangle that starts with its smallest number."""
    k = t.index(min(t))
    return t[k:] + t[:k]


def ordered(tris, first):
    """`first` in front (as given), then the rest by their smallest rotation, all wound like
    the first triangle."""
    rest = sorted(canonical(t) for t in tris if canonical(t) not in {canonical(f) for f in first})
    return list(first) + rest


def wind(tris, points, sign):
    out = []
    for t in tris:
        a, b, c = (points[i] for i in t)
        out.append(t if orient(a, b, c) * sign > 0 else (t[0], t[2], t[1]))
    return out


# --- Makeup regions -----------------------------------------------------------------------
# The makeup draws its pictures through four point sets built per face over the makeup
# mesh (the 106 landmarks, then the face panel at 106..117, in clip space).  Their texture
# coordinates are the same sets built over the frontal face and taken back into picture
# space (unmirrored, 0..1), so a makeup picture is drawn as a frontal face of its own.

def to_clip(p):
    return ((1 - p[0]) * 2 - 1, p[1] * 2 - 1)


def from_clip(q):
    return (1 - (q[0] + 1) / 2, (q[1] + 1) / 2)


def makeup_mesh(face):
    """The 118 clip-space points the makeup builds its sets on."""
    return [to_clip(p) for p in face] + [to_clip(p) for p in contour_mesh(face)[43:55]]


def brow_points(M):
    out = [M[k] for k in (33, 34, 35, 36, 37, 64, 65, 66, 67, 38, 39, 40, 41, 42, 68, 69, 70,
                          71)]
    for u, l in ((34, 64), (35, 65), (36, 66), (37, 67)):
        d = sub(M[u], M[l])
        out += [add(M[u], d), sub(M[l], d)]
    out += [add(M[33], sub(M[33], M[64])), add(M[67], sub(M[67], M[66]))]
    for u, l in ((38, 68), (39, 69), (40, 70)):
        d = sub(M[u], M[l])
        out += [add(M[u], d), sub(M[l], d)]
    d = sub(M[41], M[71])
    out += [add(M[41], d), sub(M[71], d), add(M[68], sub(M[68], M[69])),
            add(M[42], sub(M[42], M[71]))]
    assert len(out) == 38
    return out


def eye_shadow_rings(M, k=1.0):
    out = [None] * 34
    c60, s60 = math.cos(1.0471976), math.sin(1.0471976)
    for e, (eye, upper) in enumerate((([52, 53, 72, 54, 55, 56, 73, 57], 72),
                                      ([61, 62, 76, 63, 58, 59, 75, 60], 75))):
        copy = [(M[i][0], M[i][1] * k) for i in eye]
        c = (sum(p[0] for p in copy) * 0.125, sum(p[1] for p in copy) * 0.125)
        out[9 * e:9 * e + 8] = copy
        out[9 * e + 8] = c
        v = sub(copy[0], c)
        u = sub((M[upper][0], M[upper][1] * k), c)
        lv = math.hypot(*v)
        v = mul(v, max(lv, 2.5 * math.hypot(*u)) / lv)
        ring = []
        for cs, sn, f in ((None, None, 3.0), (c60, s60, 1.6500001), (s60, c60, 1.5),
                          (s60, c60, 1.6500001), (c60, s60, None), (c60, s60, 1.6500001),
                          (s60, c60, 1.5), (s60, c60, 1.6500001)):
            if cs is not None:
                v = (v[0] * cs - v[1] * sn, v[1] * cs + v[0] * sn)
            ring.append(add(c, mul(v, f)) if f is not None else add(c, mul(sub(copy[4], c), 3.0)))
        out[18 + 8 * e:26 + 8 * e] = ring
    return [(p[0], p[1] / k) for p in out]


def bezier_half(p0, h1, h2, p3):
    return tuple((a + 3 * b + 3 * c + d) / 8 for a, b, c, d in zip(p0, h1, h2, p3))


def smooth_ring_between(controls, smoothness=0.5):
    """The points halfway along each segment of the closed smoothed contour through the
    controls (the odd slots of AeFaceMesh's 16-point contours)."""
    n = len(controls)
    mid = lambda a, b: ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2)
    dist = lambda a, b: math.hypot(a[0] - b[0], a[1] - b[1])
    share = lambda la, lb: 0.5 if la + lb <= 1e-5 else la / (la + lb)
    out = []
    for i in range(n):
        c0, c1, c2, c3 = (controls[(i + k) % n] for k in (-1, 0, 1, 2))
        m1, m2, m3 = mid(c0, c1), mid(c1, c2), mid(c2, c3)
        k1, k2 = share(dist(c1, c0), dist(c2, c1)), share(dist(c2, c1), dist(c3, c2))
        q1 = add(m1, mul(sub(m2, m1), k1))
        q2 = add(m2, mul(sub(m3, m2), k2))
        h1 = add(c1, mul(sub(m2, q1), smoothness))
        h2 = add(c2, mul(sub(m2, q2), smoothness))
        out.append(bezier_half(c1, h1, h2, c2))
    return out


LIP_PUSH = [(84, 96, 2), (85, 97, 1.5), (86, 98, 1.5), (87, 98, 1.5), (88, 98, 1.5),
            (89, 99, 1.5), (90, 100, 2), (91, 101, 1.5), (92, 102, 1.5), (93, 102, 1.5),
            (94, 102, 1.5), (95, 103, 1.5)]


def lip_points(M):
    """The 32 lip points, then the 8 points between the inner-lip points on its smoothed
    contour."""
    out = [M[k] for k in range(84, 104)]
    out += [add(M[o], mul(sub(M[p], M[o]), f)) for p, o, f in LIP_PUSH]
    out += smooth_ring_between([M[k] for k in range(96, 104)])
    assert len(out) == 40
    return out


# Type 3 (the whole face): the outline (every second jaw point and the forehead arc of the
# face panel) around the nose, the eyes' corners and centres, brows, nose sides and mouth.
FACE_MAKEUP_POINTS = (list(range(0, 33, 2)) + list(range(106, 113))
                      + [43, 44, 45, 46, 49, 74, 77, 52, 55, 58, 61, 84, 90, 87, 93, 33, 35,
                         37, 38, 40, 42, 80, 81, 82, 83, 98])


def crosses(P, a, b, c, d):
    """Whether the segments ab and cd cross at a point inside both."""
    return (orient(P[a], P[b], P[c]) * orient(P[a], P[b], P[d]) < 0
            and orient(P[c], P[d], P[a]) * orient(P[c], P[d], P[b]) < 0)


def constrain(points, tris, edges):
    """Flips edges of the triangulation until every edge in `edges` (pairs of point numbers,
    segments that cross no point) is one of its edges."""
    P = [(Fraction(x), Fraction(y)) for x, y in points]
    tris = [tuple(t) for t in tris]
    for a, b in edges:
        while not any(a in t and b in t for t in tris):
            flipped = False
            for i, t in enumerate(tris):
                for k in range(3):
                    c, d = t[k], t[(k + 1) % 3]
                    if a in (c, d) or b in (c, d) or not crosses(P, a, b, c, d):
                        continue
                    j = next(j for j, u in enumerate(tris) if j != i and c in u and d in u)
                    e = next(v for v in t if v not in (c, d))
                    f = next(v for v in tris[j] if v not in (c, d))
                    if not crosses(P, e, f, c, d):
                        continue  # not a convex quadrilateral: try another crossing edge
                    new = [(e, f, c), (f, e, d)]
                    tris = [u for n, u in enumerate(tris) if n not in (i, j)]
                    tris += [u if orient(*(P[v] for v in u)) > 0 else (u[0], u[2], u[1])
                             for u in new]
                    flipped = True
                    break
                if flipped:
                    break
            assert flipped, (a, b)
    return tris


def inside(poly, p):
    hit = False
    for i in range(len(poly)):
        a, b = poly[i], poly[i - 1]
        if (a[1] > p[1]) != (b[1] > p[1]):
            x = a[0] + (p[1] - a[1]) * (b[0] - a[0]) / (b[1] - a[1])
            if p[0] < x:
                hit = not hit
    return hit


def makeup_tables(face, sign):
    M = makeup_mesh(face)
    picture = lambda pts: [from_clip(q) for q in pts]
    lips = picture(lip_points(M))
    brows = picture(brow_points(M))
    shadow = picture(eye_shadow_rings(M))
    whole = picture(M[:113])

    def tri(points, use, edges=()):
        return ordered(wind(constrain(points, delaunay(points, use), edges), points, sign), [])

    def ring(numbers):
        return [(numbers[i - 1], numbers[i]) for i in range(len(numbers))]

    def within(points, tris, outline, hole=()):
        """The triangles inside the outline (and outside the hole), both given as point
        numbers in order round them."""
        keep = []
        for t in tris:
            centre = tuple(sum(points[i][a] for i in t) / 3 for a in (0, 1))
            if inside([points[k] for k in outline], centre) and not (
                    hole and inside([points[k] for k in hole], centre)):
                keep.append(t)
        return keep

    # The lips' outline is the pushed points, which the upper lip's dip makes concave.
    lips_outline = list(range(20, 32))
    lips_open = within(lips, tri(lips, range(40), ring(lips_outline)), lips_outline)
    # With the mouth closed the inner lip is a line: the mouth between is left out.
    lips_closed = within(lips, tri(lips, range(32), ring(lips_outline) + ring(range(12, 20))),
                         lips_outline, list(range(12, 20)))
    # Each brow inside the ring of its pushed points.
    brow_a = list(range(0, 9)) + list(range(18, 28))
    brow_b = list(range(9, 18)) + list(range(28, 38))
    outline_a = [26, 18, 20, 22, 24, 27, 25, 23, 21, 19]
    outline_b = [36, 28, 30, 32, 34, 37, 35, 33, 31, 29]
    brow = (within(brows, tri(brows, brow_a, ring(outline_a)), outline_a)
            + within(brows, tri(brows, brow_b, ring(outline_b)), outline_b))
    eye_a = list(range(0, 9)) + list(range(18, 26))
    eye_b = list(range(9, 18)) + list(range(26, 34))
    eyes = tri(shadow, eye_a) + tri(shadow, eye_b)
    face_tris = tri(whole, FACE_MAKEUP_POINTS)
    counts = tuple(len(t) for t in (lips_open, lips_closed, brow, eyes, face_tris))
    if counts != (66, 44, 52, 48, 74):
        sys.exit("makeup triangle counts %s" % (counts,))
    return [("Lips", lips, [("LipsOpen", lips_open), ("LipsClosed", lips_closed)]),
            ("Brows", brows, [("Brows", brow)]),
            ("EyeShadow", shadow, [("EyeShadow", eyes)]),
            ("Face", whole, [("Face", face_tris)])]


def makeup_text(regions):
    parts = []
    for name, coords, lists in regions:
        rows = []
        for i in range(0, len(coords), 4):
            rows.append("    " + " ".join("%.6ff, %.6ff," % c for c in coords[i:i + 4]))
        parts.append("const float kAeMakeup%sTexCoords[kAeMakeup%sPoints * 2] = {\n%s\n};\n"
                     % (name, name, "\n".join(rows)))
        for list_name, tris in lists:
            parts.append("const uint16_t kAeMakeup%sIndices[kAeMakeup%sIndexCount] = {\n%s\n};\n"
                         % (list_name, list_name, c_rows(tris)))
    return """// Generated by gen_face_triangles.py (beside this file): the makeup regions of the
// frontal face, their texture coordinates and Delaunay triangulations.  Do not edit; rerun
// the script.
#include "effects/AeMakeupTables.h"

namespace AE_TL {

// clang-format off
%s// clang-format on

} // namespace AE_TL
""" % "\n".join(parts)


def main():
    face = frontal_face()
    contour = contour_mesh(face)
    edge_use = [k for k in range(55) if k not in (37, 39, 40, 42)]
    edge = delaunay(contour, edge_use)
    first = [(0, 1, 25), (25, 1, 30), (1, 2, 16)]
    sign = orient(*(contour[i] for i in first[0]))
    edge = wind(edge, contour, sign)
    missing = [f for f in first if canonical(f) not in {canonical(t) for t in edge}]
    if missing:
        sys.exit("the frontal face does not give the first triangles %s" % missing)
    edge = ordered(edge, first)
    panel = set(range(44, 48)) | set(range(49, 55))
    teeth = [t for t in edge if not panel & set(t)]

    dense = dense_mesh(face)
    reshape = delaunay(dense, RESHAPE_POINTS)
    reshape = ordered(wind(reshape, dense, sign), [])
    if (len(edge), len(teeth), len(reshape)) != (95, 63, 155):
        sys.exit("triangle counts %d, %d, %d" % (len(edge), len(teeth), len(reshape)))
    outputs = {
        os.path.join(HERE, "AeFaceTriangles.cpp"): lists_text(edge, teeth, reshape),
        os.path.join(ROOT, "tests", "plugins", "AeFaceBeauty", "support", "AeFrontalFace.h"):
            face_text(face),
        os.path.join(HERE, "AeMakeupTables.cpp"): makeup_text(makeup_tables(face, sign)),
        os.path.join(HERE, "AeStickerDefaultFace.cpp"): sticker_face_text(sticker_default_face(face)),
    }
    stale = []
    for path, text in outputs.items():
        if "--check" in sys.argv[1:]:
            with open(path) as f:
                if f.read() != text:
                    stale.append(path)
        else:
            with open(path, "w") as f:
                f.write(text)
    if stale:
        sys.exit("not what gen_face_triangles.py makes (rerun it): " + ", ".join(stale))


def c_rows(tris, per_line=6):
    lines = []
    for i in range(0, len(tris), per_line):
        lines.append("    " + " ".join("%d, %d, %d," % t for t in tris[i:i + per_line]))
    return "\n".join(lines)


def lists_text(edge, teeth, reshape):
    return """// Generated by gen_face_triangles.py (beside this file): a Delaunay triangulation of the
// face meshes of a frontal face.  Do not edit; rerun the script.
#include "effects/AeFaceTriangles.h"

namespace AE_TL {

// clang-format off
const uint16_t kAeFaceEdgeIndices[kAeFaceEdgeIndexCount] = {
%s
};

const uint16_t kAeFaceTeethIndices[kAeFaceTeethIndexCount] = {
%s
};

// Over the dense-mesh points %s.
const uint16_t kAeFaceReshapeIndices[kAeFaceReshapeIndexCount] = {
%s
};
// clang-format on

} // namespace AE_TL
""" % (c_rows(edge), c_rows(teeth), ranges(RESHAPE_POINTS), c_rows(reshape))


def ranges(numbers):
    out, run = [], []
    for n in sorted(numbers):
        if run and n == run[-1] + 1:
            run.append(n)
            continue
        if run:
            out.append(run)
        run = [n]
    out.append(run)
    return ", ".join("%d" % r[0] if len(r) == 1 else "%d-%d" % (r[0], r[-1]) for r in out)


def face_text(face):
    rows = []
    for i in range(0, 106, 4):
        rows.append("    " + " ".join("{ %.6ff, %.6ff }," % face[k] for k in range(i, min(i + 4, 106))))
    return """// Generated by plugins/AeFaceBeauty/effects/gen_face_triangles.py: the upright frontal
// face (normalised landmarks, mirror images about x = 0.5) whose meshes the face
// triangle lists were cut from.  Do not edit; rerun the script.
#pragma once

#include "AeFaceDetectInfo.h"

// clang-format off
constexpr AeFacePoint kAeFrontalFace106[kAeRawLandmarks] = {
%s
};
// clang-format on
""" % "\n".join(rows)


# The sticker default face's points that the face anchors read, as fixed values.
STICKER_FIXED = {
    0: (0.2960, 0.6042), 6: (0.3105, 0.5085), 16: (0.5083, 0.4166), 26: (0.7101, 0.5086),
    32: (0.7236, 0.6018), 33: (0.3440, 0.6345), 34: (0.3733, 0.6507), 35: (0.4083, 0.6538),
    36: (0.4439, 0.6511), 37: (0.4760, 0.6453), 38: (0.5577, 0.6440), 39: (0.5898, 0.6494),
    40: (0.6254, 0.6516), 41: (0.6601, 0.6478), 42: (0.6875, 0.6308), 43: (0.5131, 0.6096),
    45: (0.5132, 0.5728), 46: (0.5139, 0.5519), 47: (0.4682, 0.5347), 49: (0.5146, 0.5316),
    51: (0.5640, 0.5340), 53: (0.3972, 0.6150), 54: (0.4423, 0.6138), 56: (0.4380, 0.6018),
    57: (0.3963, 0.6030), 59: (0.5888, 0.6120), 60: (0.6346, 0.6127), 62: (0.6350, 0.6003),
    63: (0.5927, 0.5998), 64: (0.3745, 0.6379), 65: (0.4082, 0.6392), 66: (0.4420, 0.6375),
    67: (0.4744, 0.6338), 68: (0.5593, 0.6324), 69: (0.5917, 0.6357), 70: (0.6259, 0.6370),
    71: (0.6587, 0.6349), 72: (0.4200, 0.6173), 73: (0.4169, 0.6009), 75: (0.6117, 0.6153),
    76: (0.6140, 0.5986), 84: (0.4388, 0.4933), 87: (0.5150, 0.5096), 90: (0.5926, 0.4931),
    93: (0.5130, 0.4840), 98: (0.5145, 0.4980),
}


def sticker_default_face(face):
    # The frontal face scaled so that its jaw ends (0, 32) and chin (16) land on the fixed
    # ones, y turned upward, then clamped into the box of the fixed points.
    (x0, y0), (x32, _), (_, y16) = face[0], face[32], face[16]
    fx0, fy0 = STICKER_FIXED[0]
    fx32, fy32 = STICKER_FIXED[32]
    fy16 = STICKER_FIXED[16][1]
    sx = (fx32 - fx0) / (x32 - x0)
    top = (fy0 + fy32) / 2
    sy = (top - fy16) / (y16 - y0)
    xs = [p[0] for p in STICKER_FIXED.values()]
    ys = [p[1] for p in STICKER_FIXED.values()]
    out = []
    for k in range(106):
        if k in STICKER_FIXED:
            out.append(STICKER_FIXED[k])
            continue
        x = fx0 + (face[k][0] - x0) * sx
        y = top - (face[k][1] - y0) * sy
        out.append((min(max(x, min(xs)), max(xs)), min(max(y, min(ys)), max(ys))))
    return out


def sticker_face_text(points):
    rows = []
    for i in range(0, 106, 4):
        rows.append("    " + " ".join("{ %.4ff, %.4ff }," % points[k] for k in range(i, min(i + 4, 106))))
    return """// Generated by gen_face_triangles.py (beside this file): the face stickers draw at when no
// face is detected.  Do not edit; rerun the script.
#include "effects/AeStickerDefaultFace.h"

namespace AE_TL {

// clang-format off
const AeFacePoint kAeStickerDefaultFace[kAeRawLandmarks] = {
%s
};
// clang-format on

} // namespace AE_TL
""" % "\n".join(rows)


if __name__ == "__main__":
    main()
