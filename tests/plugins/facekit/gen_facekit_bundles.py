"""Writes the face kit's test bundles (layout: plugins/facekit/FaceKitBundle.h):

- fixture.bundle: a detector that emits scripted score and box maps, one frame per run
  (the frames are described in frames() below), and an aligner that always emits the 98
  points of a frontal face projected from the head-pose model;
- overhanging.bundle: as the fixture, with four faces each running past one edge of the
  frame;
- two_faces.bundle: as the fixture, with two still faces, then one, then none;
- malformed/<name>.bundle: broken bundles, one fault each;
- benchmark.bundle: the detector with the real tensor shapes and random weights.

    gen_facekit_bundles.py <qvnn model writer dir> <output dir>
"""

import os
import random
import struct
import sys

sys.path.insert(0, sys.argv[1])
import qvnn_model as qvnn  # noqa: E402

MAGIC = b"QVFACEKIT\0"
# The network input of a 1280 x 720 frame: 256 x 144, raised to multiples of 32.
INPUT_WIDTH, INPUT_HEIGHT = 256, 160
STRIDES = (8, 16, 32)

# Just below 0.5 in single precision.
BELOW_HALF = struct.unpack("<f", struct.pack("<I", 0x3EFFFFFF))[0]


def cell(stride, anchor, x, y, score, box):
    """A candidate of the scripted maps: the cell (x, y) of a stride and anchor, and the box
    {left, top, right, bottom} in network-input pixels it decodes to (exact in binary)."""
    cx, cy = x * stride, y * stride
    left, top, right, bottom = box
    distances = ((cx - left) / stride, (cy - top) / stride, (right - cx) / stride,
                 (bottom - cy) / stride)
    return stride, anchor, x, y, score, distances


def frames():
    """Per run, the candidates.  Frame 0 holds the decoding and suppression boundaries
    (boxes in input pixels, scores):
      G (160, 64, 224, 128) 0.95  stride 32
      A (60, 44, 99, 83)    0.9   stride 8
      D (60, 44, 91, 63)    0.8   inside A, overlap ratio exactly 0.4: suppressed
      E (60, 44, 91, 62)    0.7   inside A, overlap ratio 0.38: kept
      F (8, 80, 88, 136)    0.6   stride 16
      B (190, 86, 210, 106) 0.5   exactly the threshold: kept
      C (214, 22, 234, 42)  just below 0.5: not decoded
    Frames 1 to 3: one face (100, 40, 150, 90) moving right by 8 input pixels a frame.
    Frame 4: no face."""
    frame0 = [
        cell(32, 1, 6, 3, 0.95, (160, 64, 224, 128)),
        cell(8, 0, 10, 8, 0.9, (60, 44, 99, 83)),
        cell(8, 0, 9, 7, 0.8, (60, 44, 91, 63)),
        cell(8, 1, 9, 7, 0.7, (60, 44, 91, 62)),
        cell(16, 0, 3, 6, 0.6, (8, 80, 88, 136)),
        cell(8, 0, 25, 12, 0.5, (190, 86, 210, 106)),
        cell(8, 0, 28, 4, BELOW_HALF, (214, 22, 234, 42)),
    ]
    moving = [[cell(16, 0, 8, 4, 0.9, (100 + 8 * i, 40, 150 + 8 * i, 90))] for i in range(3)]
    return [frame0] + moving + [[]]


def maps(candidates, stride):
    width, height = INPUT_WIDTH // stride, INPUT_HEIGHT // stride
    plane = width * height
    scores = [0.0] * (2 * plane)
    boxes = [0.0] * (8 * plane)
    for s, anchor, x, y, score, distances in candidates:
        if s != stride:
            continue
        at = y * width + x
        scores[anchor * plane + at] = score
        for i, d in enumerate(distances):
            boxes[(4 * anchor + i) * plane + at] = d
    return (1, 2, height, width), scores, (1, 8, height, width), boxes


def overhanging_frames():
    """Three runs of four faces, each running past one edge of the 256 x 144 input (boxes
    in input pixels): left, top, right, bottom."""
    faces = [
        cell(16, 0, 0, 3, 0.9, (-30, 20, 40, 90)),
        cell(16, 0, 8, 0, 0.85, (100, -30, 170, 40)),
        cell(16, 0, 15, 6, 0.8, (220, 60, 290, 130)),
        cell(16, 0, 9, 9, 0.75, (120, 110, 190, 180)),
    ]
    return [faces] * 3


def two_face_frames():
    """Runs of two still faces (boxes in input pixels): X (100, 40, 150, 90) and
    Y (20, 70, 70, 120) on the first two runs, Y alone on the third, none on the fourth."""
    x = cell(16, 0, 8, 4, 0.9, (100, 40, 150, 90))
    y = cell(16, 0, 3, 6, 0.85, (20, 70, 70, 120))
    return [[x, y], [x, y], [y], []]


def fixture_detector(script=None):
    model = qvnn.Model(qvnn.FLOAT32)
    model.tensor("input", qvnn.INPUT, (1, 3, INPUT_HEIGHT, INPUT_WIDTH))
    script = script or frames()
    for stride in STRIDES:
        score_frames, box_frames = [], []
        for number, candidates in enumerate(script):
            score_shape, scores, box_shape, boxes = maps(candidates, stride)
            score_frames.append(model.tensor("score_%d_frame%d" % (stride, number),
                                             qvnn.CONSTANT, score_shape, scores))
            box_frames.append(model.tensor("bbox_%d_frame%d" % (stride, number),
                                           qvnn.CONSTANT, box_shape, boxes))
        model.op(qvnn.FIXTURE, score_frames,
                 model.tensor("score_%d" % stride, qvnn.OUTPUT, score_shape))
        model.op(qvnn.FIXTURE, box_frames, model.tensor("bbox_%d" % stride, qvnn.OUTPUT, box_shape))
    return model.blob()


# The head-pose model points {68-point index: (X, Y)} (Z plays no part in a frontal view).
HEAD_MODEL = {
    8: (-0.0997121, -86.3639), 17: (-57.5138, 40.3013), 18: (-49.2316, 46.6855),
    19: (-38.6624, 48.7915), 20: (-28.5142, 47.8889), 21: (-19.3453, 45.3389),
    22: (18.2724, 45.5741), 23: (27.4885, 48.18), 24: (37.6963, 49.1407),
    25: (48.449, 47.0097), 26: (56.7315, 40.4576), 27: (-0.260906, 26.3335),
    28: (-0.216724, 14.2853), 29: (-0.110515, 2.28539), 30: (-0.114867, -7.99935),
    31: (-12.2622, -16.9639), 32: (-7.18395, -18.0074), 33: (-0.28363, -19.3569),
    34: (6.55826, -17.9867), 35: (11.582, -16.9012), 36: (-43.5319, 25.9349),
    39: (-19.6451, 25.605), 42: (18.3598, 25.6084), 45: (42.7301, 25.8199),
    48: (-25.7776, -41.2317), 54: (24.5963, -41.2682),
}


def landmark_of_68(i):
    return 2 * i if i < 17 else i + 16 if i < 48 else i + 36


def network_point_of_landmark(lm):
    """The network point (of 98) that lands on a landmark (of 106)."""
    for first, last, source in ((0, 37, 0), (38, 42, 42), (43, 53, 51), (54, 56, 63),
                                (57, 59, 67), (60, 62, 71), (63, 63, 75), (84, 103, 76)):
        if first <= lm <= last:
            return source + lm - first
    raise ValueError(lm)


def frontal_points():
    """98 (x, y) pairs normalised to the 112-pixel crop: the model points seen from the
    front (image y downward); the others on a small ring around the face's middle."""
    import math
    points = []
    for i in range(98):
        angle = 2 * math.pi * i / 98
        points.append((0.5 + 0.05 * math.cos(angle), 0.55 + 0.05 * math.sin(angle)))
    for index, (x, y) in HEAD_MODEL.items():
        s = network_point_of_landmark(landmark_of_68(index))
        points[s] = ((56 + 0.3 * x) / 112, (60 - 0.3 * y) / 112)
    return [v for p in points for v in p]


def fixture_aligner():
    model = qvnn.Model(qvnn.FLOAT32)
    model.tensor("input", qvnn.INPUT, (1, 3, 112, 112))
    points = model.tensor("frontal_face", qvnn.CONSTANT, (1, 1, 1, 196), frontal_points())
    model.op(qvnn.FIXTURE, [points], model.tensor("output", qvnn.OUTPUT, (1, 1, 1, 196)))
    return model.blob()


def benchmark_detector():
    """Real shapes: a 3 x 3 convolution over the 256 x 160 input, then maps of every stride
    at their real grid sizes (random values, scores below the threshold)."""
    rng = random.Random(35)
    model = qvnn.Model(qvnn.FLOAT32)
    x = model.tensor("input", qvnn.INPUT, (1, 3, INPUT_HEIGHT, INPUT_WIDTH))
    w = model.tensor("stem_weights", qvnn.CONSTANT, (8, 3, 3, 3),
                     [rng.uniform(-0.1, 0.1) for _ in range(8 * 27)])
    model.op(qvnn.CONV2D, [x, w], model.tensor("stem", qvnn.OUTPUT, (1, 8, 160, 256)), [1, 1])
    for stride in STRIDES:
        width, height = INPUT_WIDTH // stride, INPUT_HEIGHT // stride
        plane = width * height
        scores = model.tensor("score_%d_weights" % stride, qvnn.CONSTANT, (1, 2, height, width),
                              [rng.uniform(0.0, 0.4) for _ in range(2 * plane)])
        boxes = model.tensor("bbox_%d_weights" % stride, qvnn.CONSTANT, (1, 8, height, width),
                             [rng.uniform(0.5, 3.0) for _ in range(8 * plane)])
        model.op(qvnn.FIXTURE, [scores],
                 model.tensor("score_%d" % stride, qvnn.OUTPUT, (1, 2, height, width)))
        model.op(qvnn.FIXTURE, [boxes],
                 model.tensor("bbox_%d" % stride, qvnn.OUTPUT, (1, 8, height, width)))
    return model.blob()


def without_input():
    model = qvnn.Model(qvnn.FLOAT32)
    data = model.tensor("data", qvnn.CONSTANT, (1, 1, 1, 4), [0.0] * 4)
    model.op(qvnn.FIXTURE, [data], model.tensor("output", qvnn.OUTPUT, (1, 1, 1, 4)))
    return model.blob()


def bundle(detector, aligner, magic=MAGIC, detector_size=None, aligner_size=None,
           cut_after_detector=False, tail=b""):
    header = magic.ljust(32, b"\x55")[:32] + bytes(range(32))
    out = header + struct.pack("<I", len(detector) if detector_size is None else detector_size)
    out += detector
    if cut_after_detector:
        return out
    out += struct.pack("<I", len(aligner) if aligner_size is None else aligner_size)
    return out + aligner + tail


def malformed(detector, aligner):
    garbage = bytes(random.Random(7).randrange(256) for _ in range(200))
    good = bundle(detector, aligner)
    return {
        "empty": b"",
        "header_short": good[:67],
        "magic_unterminated": bundle(detector, aligner, magic=b"QVFACEKITX"),
        "magic_other": bundle(detector, aligner, magic=b"QVFACEKIS\0"),
        "detector_past_end": bundle(detector, aligner, detector_size=len(good) - 67),
        "detector_size_huge": bundle(detector, aligner, detector_size=0xFFFFFFFF),
        "alignment_size_missing": bundle(detector, aligner, cut_after_detector=True),
        "alignment_size_cut": bundle(detector, aligner, cut_after_detector=True) + b"\x01\x02",
        "alignment_past_end": bundle(detector, aligner, aligner_size=len(aligner) + 1),
        "alignment_size_huge": bundle(detector, aligner, aligner_size=0xFFFFFFFE),
        "detector_not_a_model": bundle(garbage, aligner),
        "detector_without_input": bundle(without_input(), aligner),
        "detector_empty": bundle(b"", aligner),
        "alignment_not_a_model": bundle(detector, garbage),
        "trailing_bytes": bundle(detector, aligner, tail=b"\xff" * 9),
    }


def write(path, data):
    with open(path, "wb") as out:
        out.write(data)


def main():
    out_dir = sys.argv[2]
    os.makedirs(os.path.join(out_dir, "malformed"), exist_ok=True)
    detector, aligner = fixture_detector(), fixture_aligner()
    write(os.path.join(out_dir, "fixture.bundle"), bundle(detector, aligner))
    write(os.path.join(out_dir, "overhanging.bundle"),
          bundle(fixture_detector(overhanging_frames()), aligner))
    write(os.path.join(out_dir, "two_faces.bundle"),
          bundle(fixture_detector(two_face_frames()), aligner))
    write(os.path.join(out_dir, "benchmark.bundle"), bundle(benchmark_detector(), aligner))
    for name, data in malformed(detector, aligner).items():
        write(os.path.join(out_dir, "malformed", name + ".bundle"), data)
    write(os.path.join(out_dir, "stamp"), b"")


main()
