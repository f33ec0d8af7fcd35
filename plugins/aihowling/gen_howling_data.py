"""Writes the howling detector's constant data as a C++ source: the 60 triangular band
filters over the bins of a 2048-point FFT, the per-band normalisation and the network.

    gen_howling_data.py <qvnn model writer dir> <output .cpp>
"""

import sys

sys.path.insert(0, sys.argv[1])
import qvnn_model as qvnn  # noqa: E402

EDGES = [1, 6, 11, 16, 21, 26, 31, 36, 41, 46, 51, 56, 61, 66, 71, 76, 82, 87, 92, 97, 103,
         108, 115, 121, 128, 136, 143, 152, 160, 170, 180, 190, 201, 212, 225, 238, 251, 266,
         281, 298, 315, 333, 352, 373, 394, 417, 441, 466, 493, 522, 552, 584, 618, 653, 691,
         731, 773, 818, 865, 916, 968, 1024]
BANDS = 60
# Every band's weights sum to about the same energy share: the peak is 0.18 over the
# band's width in bins (0.018 for the lowest bands, 0.0017 for the highest).
PEAK_TIMES_WIDTH = 0.18


def band_weights(m):
    low, centre, high = EDGES[m], EDGES[m + 1], EDGES[m + 2]
    peak = PEAK_TIMES_WIDTH / (high - low)
    weights = []
    for k in range(low, high):
        if k <= centre:
            weights.append(peak * (k - low) / (centre - low))
        else:
            weights.append(peak * (high - k) / (high - centre))
    return weights


def normalisation():
    """Band means and deviations of the log energies: the first three measured, the rest
    our own smooth continuation toward the quieter high bands."""
    means = [-25.388, -22.745, -17.961]
    deviations = [7.695, 9.407, 12.288]
    for m in range(3, BANDS):
        t = (m - 2) / (BANDS - 3)
        means.append(-17.961 - 14.0 * t)
        deviations.append(12.288 - 2.0 * t)
    return means, deviations


def network():
    """The stand-in network: the mean of each of the 32 feature rows."""
    model = qvnn.Model(qvnn.FLOAT32)
    x = model.tensor("input", qvnn.INPUT, (1, 1, 32, BANDS))
    w = model.tensor("rowmean", qvnn.CONSTANT, (1, 1, 1, BANDS), [1.0 / BANDS] * BANDS)
    out = model.tensor("output", qvnn.OUTPUT, (1, 1, 32, 1))
    model.op(qvnn.CONV2D, [x, w], out, [0, 0])
    return model.blob()


def main():
    weights, offsets = [], []
    for m in range(BANDS):
        offsets.append(len(weights))
        weights.extend(band_weights(m))
    offsets.append(len(weights))
    means, deviations = normalisation()
    source = qvnn.cpp_floats("qv_aihowling", "HowlingData.h",
                             [("kHowlingBandWeights", weights), ("kHowlingMeans", means),
                              ("kHowlingDeviations", deviations)])
    source += "\nnamespace qv_aihowling {\n\n"
    source += "extern const int kHowlingBandEdges[%d] = { %s };\n" % (
        len(EDGES), ", ".join(str(e) for e in EDGES))
    source += "extern const int kHowlingBandWeightOffsets[%d] = { %s };\n" % (
        len(offsets), ", ".join(str(o) for o in offsets))
    source += "\n} // namespace qv_aihowling\n"
    source += qvnn.cpp_source("qv_aihowling", "HowlingData.h", [("kHowlingModel", network())])
    with open(sys.argv[2], "w") as out:
        out.write(source)


main()
