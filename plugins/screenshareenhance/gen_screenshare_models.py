"""Writes the screen-share enhancement networks (16-bit fixed point, 14 fractional bits)
as C++ sources: the shipped 3 x 3 sharpening network, and an identity network that the
tests run the engine with.

Both add half a grey level (32 / 16384) before the output is truncated back to 8 bits:
the input conversion rounds to nearest and the output conversion truncates, so without
it a pixel whose fixed-point value rounded down would come back one level darker.

    gen_screenshare_models.py <qvnn model writer dir> <shipped .cpp> <identity .cpp>
"""

import sys

sys.path.insert(0, sys.argv[1])
import qvnn_model as qvnn  # noqa: E402

HALF_LEVEL = 32  # 0.5 * 16384 / 255, rounded


def network(kernel):
    size = len(kernel)
    model = qvnn.Model(qvnn.INT16_Q14)
    x = model.tensor("input", qvnn.INPUT, (1, 1, 720, 1280))
    w = model.tensor("weights", qvnn.CONSTANT, (1, 1, size, size),
                     [qvnn.q14(v) for row in kernel for v in row])
    b = model.tensor("bias", qvnn.CONSTANT, (1, 1, 1, 1), [HALF_LEVEL])
    out = model.tensor("output", qvnn.OUTPUT, (1, 1, 720, 1280))
    model.op(qvnn.CONV2D, [x, w, b], out, [size // 2, size // 2])
    return model.blob()


SHARPEN = [[0.0, -0.125, 0.0], [-0.125, 1.5, -0.125], [0.0, -0.125, 0.0]]
IDENTITY = [[1.0]]


def main():
    with open(sys.argv[2], "w") as out:
        out.write(qvnn.cpp_source("qv_screenshareenhance", "ScreenShareModels.h",
                                  [("kScreenShareModel", network(SHARPEN))]))
    with open(sys.argv[3], "w") as out:
        out.write(qvnn.cpp_source("qv_screenshareenhance", "ScreenShareModels.h",
                                  [("kScreenShareIdentityModel", network(IDENTITY))]))


main()
