#!/usr/bin/env python3
"""Makes the class's camera effect templates, the folders the beauty plug-in renders over
each camera frame, packed as zips.

Writes, beside this script:
    effects/gentle.zip    a gentle look: edge-preserving skin smoothing over the whole
                          picture (BEAUTYHEAVY at a moderate strength) and a soft warm tone
                          curve (ACV: a little brighter, red up and blue down in the mid
                          tones).  Neither effect needs a face.
    effects/sticker.zip   the same look and a pair of round glasses pinned to each face
                          found: a DYNAMICSTICKER element on the top of the nose bridge,
                          scaled with the face's width and turned with its roll; with no
                          face nothing is drawn over the gentle look.
    effects/facewarp.zip  a face warp alone: both eyes enlarged (FACEDISTORTMUL, a dilation
                          around each eye centre within a circle of about half the eye
                          distance); with no face the picture passes unchanged.
Each zip unpacks to a folder whose root holds "description.json", the file the host names
when it sets the template; everything else is named relative to that folder, so the host
passes the folder (ending with "/") as the template's root.

The camera layer renders at the camera's own size, so the templates work at any size; they
are written for the 640 x 360 camera the program sends.

Pure Python (zlib and zipfile only; Debian package python3).  Rerun it after changing the
look or the glasses:
    python3 resources/classmaterial/make_effects.py
The zips are written with fixed entry times and order, so the same inputs give the same
bytes.
"""
import json
import math
import os
import struct
import sys
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
from drawing import write_png  # noqa: E402

EFFECTS = os.path.join(HERE, "effects")
ZIP_TIME = (2026, 1, 1, 0, 0, 0)
CAMERA_WIDTH, CAMERA_HEIGHT = 640, 360

BEAUTYHEAVY = "C6BE43A2-F770-45E2-92FC-8467E3AA601E"
ACV = "0FACC97A-304D-4BA5-B501-BB149B5D3DA6"
DYNAMICSTICKER = "700EF7D0-E2E4-4DDA-B4A4-EFA2EA850A35"
FACEDISTORTMUL = "5B508BBA-F814-45EC-BD65-2BB88074068C"

# Smoothing strength: up to 0.5 only lifts small dark blemishes; above it the picture moves
# toward the edge-preserving local mean, 0.7 being two fifths of the way there.
SMOOTHING = 0.7

# Tone curves as (input, output) levels 0..255: master, red, green, blue.  The master
# lifts the mid tones by about eight levels; red is raised and blue lowered by about five
# in the mid tones.  Black and white stay where they are.
CURVE_FILE = "curves/warm.acv"
CURVES = [
    [(0, 0), (128, 136), (255, 255)],
    [(0, 0), (128, 133), (255, 255)],
    [(0, 0), (255, 255)],
    [(0, 0), (128, 123), (255, 255)],
]

# The glasses picture and its size on the face.  The sticker's quad is 2 w S wide, S being
# the face width in camera pixels times 1.44 / 1280: w = 444 makes the picture as wide as
# the face (the jaw's two ends), h keeps the picture's proportions.
GLASSES_FOLDER = "glasses/"
GLASSES_PATH = "frames"
GLASSES_WIDTH, GLASSES_HEIGHT = 500, 200
GLASSES_W = 444
GLASSES_H = round(GLASSES_W * GLASSES_HEIGHT / GLASSES_WIDTH)
# Face anchor 5: landmark 43, the top of the nose bridge, between the eyes.
ANCHOR_NOSE_BRIDGE = 5
RIM = (38, 34, 58)
GLINT = (255, 255, 255)

# The drawing of the glasses in picture pixels: lens centres 0.476 face widths apart (the
# eyes' distance), a straight bridge and the temples at mid height, so that the picture
# looks the same turned half a turn or mirrored.
LENS_Y = GLASSES_HEIGHT / 2
LENS_XS = (131.0, GLASSES_WIDTH - 131.0)
LENS_RADIUS = 88.0
RIM_WIDTH = 11.0
BRIDGE_WIDTH = 10.0
TEMPLE_WIDTH = 9.0


def acv_bytes(curves):
    """A curve file: version 4, the curve count, then per curve its point count and its
    (output, input) pairs, all big-endian 16-bit."""
    data = struct.pack(">HH", 4, len(curves))
    for points in curves:
        data += struct.pack(">H", len(points))
        for level_in, level_out in points:
            data += struct.pack(">HH", level_out, level_in)
    return data


def segment_distance(x, y, x0, y0, x1, y1):
    dx, dy = x1 - x0, y1 - y0
    t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
    return math.hypot(x - (x0 + t * dx), y - (y0 + t * dy))


def coverage(distance, half_width):
    """Anti-aliased coverage of a stroke: the distance of the pixel centre from the
    stroke's middle against its half width, with one pixel of ramp."""
    return max(0.0, min(1.0, half_width - distance + 0.5))


def glint_coverage(x, y, cx, cy):
    """A short white arc inside the lens, up and to the left of its centre."""
    angle = math.degrees(math.atan2(y - cy, x - cx)) % 360
    if not 200.0 <= angle <= 250.0:
        return 0.0
    return coverage(abs(math.hypot(x - cx, y - cy) - (LENS_RADIUS - 22.0)), 2.5)


def glasses_pixel(px, py):
    x, y = px + 0.5, py + 0.5
    rim = 0.0
    for cx in LENS_XS:
        ring = abs(math.hypot(x - cx, y - LENS_Y) - (LENS_RADIUS - RIM_WIDTH / 2))
        rim = max(rim, coverage(ring, RIM_WIDTH / 2))
    inner_left = LENS_XS[0] + LENS_RADIUS - RIM_WIDTH / 2
    inner_right = LENS_XS[1] - LENS_RADIUS + RIM_WIDTH / 2
    rim = max(rim, coverage(segment_distance(x, y, inner_left, LENS_Y, inner_right, LENS_Y),
                            BRIDGE_WIDTH / 2))
    outer_left = LENS_XS[0] - LENS_RADIUS + RIM_WIDTH / 2
    outer_right = LENS_XS[1] + LENS_RADIUS - RIM_WIDTH / 2
    temple_half = TEMPLE_WIDTH / 2
    rim = max(rim, coverage(segment_distance(x, y, temple_half, LENS_Y, outer_left, LENS_Y),
                            temple_half))
    rim = max(rim, coverage(segment_distance(x, y, outer_right, LENS_Y,
                                             GLASSES_WIDTH - temple_half, LENS_Y), temple_half))
    if rim > 0.0:
        return RIM + (round(rim * 255),)
    glint = max(glint_coverage(x, y, cx, LENS_Y) for cx in LENS_XS)
    if glint > 0.0:
        return GLINT + (round(glint * 150),)
    return (0, 0, 0, 0)


def glasses_png(path):
    rows = [[glasses_pixel(px, py) for px in range(GLASSES_WIDTH)]
            for py in range(GLASSES_HEIGHT)]
    write_png(path, GLASSES_WIDTH, GLASSES_HEIGHT, rows)


def json_text(document):
    return (json.dumps(document, indent=4) + "\n").encode()


def description(name, template_file, detect=0):
    # Type 3: the first segment is the template; "decode" 0: its file is plain JSON;
    # "detect" 1: its effects are drawn on faces, so the host runs face detection for it.
    document = {"version": 9, "nm": name, "ty": 3, "decode": 0,
                "segs": [{"p": template_file}]}
    if detect:
        document["detect"] = detect
    return document


def effect(guid, name, props):
    return {"id": guid, "nm": name, "sf": -1, "ef": -1, "props": props}


def template(effects):
    """One camera layer through the effects.  Frames past the end show the last frame, so
    the layer, whose effects have no end, stays on for as long as the camera runs."""
    return {"v": "4.6.8", "fr": 25, "sf": 0, "ef": 100,
            "w": CAMERA_WIDTH, "h": CAMERA_HEIGHT,
            "assets": [{"id": "cam_00", "w": CAMERA_WIDTH, "h": CAMERA_HEIGHT,
                        "p": "camera.cam"}],
            "layers": [{"id": 1, "sf": 0, "ef": 100, "aid": "cam_00", "effects": effects}]}


def gentle_effects():
    return [effect(BEAUTYHEAVY, "BEAUTYHEAVY", [{"ty": 3, "v": SMOOTHING}]),
            effect(ACV, "ACV", [{"ty": 5, "v": CURVE_FILE}])]


def sticker_json():
    element = {"path": GLASSES_PATH, "size": 1, "suffix": "png", "point": ANCHOR_NOSE_BRIDGE,
               "w": GLASSES_W, "h": GLASSES_H}
    return {"elements": [element]}


# The eye warp: a dilation (method 1) around each eye centre (landmarks 74 and 77), its
# radius rad_scale times the eye distance (as the effect measures it), its degree dir_scale
# (0.35: the eye's middle drawn 1.5 times as big).  No factor: the warp is at full strength
# from the first frame.
WARP_FOLDER = "eyes/"
EYE_CENTRES = (74, 77)


def distort_json():
    elements = [{"from": eye, "to": eye, "method": 1, "rad_type": 1, "rad_scale": 0.6,
                 "dir_scale": 0.35} for eye in EYE_CENTRES]
    return {"name": "bigger eyes", "factor": 0, "elements": elements}


def write_zip(path, entries):
    with zipfile.ZipFile(path, "w") as archive:
        for name, data in sorted(entries):
            info = zipfile.ZipInfo(name, ZIP_TIME)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.external_attr = 0o644 << 16
            archive.writestr(info, data)


def main():
    os.makedirs(EFFECTS, exist_ok=True)
    curve = acv_bytes(CURVES)
    write_zip(os.path.join(EFFECTS, "gentle.zip"), [
        ("description.json", json_text(description("gentle", "gentle.json"))),
        ("gentle.json", json_text(template(gentle_effects()))),
        (CURVE_FILE, curve),
    ])

    png = os.path.join(EFFECTS, ".glasses.png")
    glasses_png(png)
    with open(png, "rb") as f:
        glasses = f.read()
    os.remove(png)
    sticker = effect(DYNAMICSTICKER, "DYNAMICSTICKER",
                     [{"ty": 5, "v": GLASSES_FOLDER}, {"ty": 12, "v": 0}])
    write_zip(os.path.join(EFFECTS, "sticker.zip"), [
        ("description.json", json_text(description("sticker", "glasses.json", detect=1))),
        ("glasses.json", json_text(template(gentle_effects() + [sticker]))),
        (CURVE_FILE, curve),
        (GLASSES_FOLDER + "sticker.json", json_text(sticker_json())),
        (GLASSES_FOLDER + GLASSES_PATH + "/000.png", glasses),
    ])

    warp = effect(FACEDISTORTMUL, "FACEDISTORTMUL", [{"ty": 5, "v": WARP_FOLDER}])
    write_zip(os.path.join(EFFECTS, "facewarp.zip"), [
        ("description.json", json_text(description("facewarp", "eyes.json", detect=1))),
        ("eyes.json", json_text(template([warp]))),
        (WARP_FOLDER + "distort.json", json_text(distort_json())),
    ])


if __name__ == "__main__":
    main()
