"""Writes the face-enhancement network as a C++ source: a 3 x 3 smoothing with ReLU on a
64 x 64 input, padded to the 580 bytes the component expects of it.  The component loads it
and reads its input size; frames are sharpened without it.  (The faces are found by
OpenCV's face cascades, not by a network.)

    gen_faceenhance_models.py <qvnn model writer dir> <output .cpp>
"""

import sys

sys.path.insert(0, sys.argv[1])
import qvnn_model as qvnn  # noqa: E402

ENHANCE_BYTES = 580


def enhance(note_lengths):
    model = qvnn.Model(qvnn.FLOAT32)
    x = model.tensor("input", qvnn.INPUT, (1, 1, 64, 64))
    w = model.tensor("smooth", qvnn.CONSTANT, (1, 1, 3, 3), [1.0 / 9.0] * 9)
    mid = model.tensor("mid", qvnn.ACTIVATION, (1, 1, 64, 64))
    out = model.tensor("output", qvnn.OUTPUT, (1, 1, 64, 64))
    model.op(qvnn.CONV2D, [x, w], mid, [1, 1])
    model.op(qvnn.RELU, [mid], out)
    # Note tensors, copies of the input, whose names bring the blob to its size.
    for index, length in enumerate(note_lengths):
        name = ("note%d-" % index + "enhance-stand-in-" * 16)[:length]
        note = model.tensor(name, qvnn.OUTPUT, (1, 1, 64, 64))
        model.op(qvnn.COPY, [x], note)
    return model.blob()


def main():
    lengths = []
    while len(enhance(lengths + [255])) < ENHANCE_BYTES:
        lengths.append(255)
    lengths.append(ENHANCE_BYTES - len(enhance(lengths + [0])))
    blob = enhance(lengths)
    assert len(blob) == ENHANCE_BYTES, len(blob)
    source = qvnn.cpp_source("qv_faceenhance", "FaceEnhanceModels.h",
                             [("kFaceEnhanceModel", blob)])
    with open(sys.argv[2], "w") as out:
        out.write(source)


main()
