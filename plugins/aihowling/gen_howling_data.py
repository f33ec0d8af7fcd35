"""Writes the howling detector's constant data as a C++ source: the 60 triangular band
filters over the bins of a 2048-point FFT, the per-band normalisation and the network that
turns each frame's howling measures into its howling likelihood.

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


# The howling measures of each frame, in the order of HowlingPeakMeasures.h, each with
# the value at which a frame starts to sound like howling and the value from which it fully
# does (a wander is the more howl-like the smaller it is).
MEASURE_RAMPS = [
    (-35.0, -25.0),  # peak level against a full-scale sine, dB
    (14.0, 20.0),  # peak to average, dB
    (18.0, 26.0),  # peak to harmonic, dB
    (12.0, 18.0),  # peak to neighbour, dB
    (3.0, 1.0),  # frequency wander, bins
    (3.0, 1.5),  # level fall, dB
]


def network():
    """The howling likelihood of each of the 32 frames from its measures: each measure's
    score rises from 0 to 1 along its ramp, and the likelihood is the fuzzy AND of the
    scores (their sum less one for each score beyond the first, at least 0): 1 only when
    every measure says howling, 0 as soon as one says it is not."""
    # No trained howling network exists here: the weights below are the fixed rule above.
    count = len(MEASURE_RAMPS)
    model = qvnn.Model(qvnn.FLOAT32)
    model.tensor("input", qvnn.INPUT, (1, 1, 32, BANDS))  # the features, not read by the rule
    measures = model.tensor("measures", qvnn.INPUT, (1, count, 32, 1))

    def diagonal(values):
        return [values[i] if i == j else 0.0 for i in range(count) for j in range(count)]

    scale = [1.0 / (full - start) for start, full in MEASURE_RAMPS]
    offset = [-start / (full - start) for start, full in MEASURE_RAMPS]
    w = model.tensor("ramp", qvnn.CONSTANT, (count, count, 1, 1), diagonal(scale))
    b = model.tensor("ramp_start", qvnn.CONSTANT, (1, count, 1, 1), offset)
    b1 = model.tensor("ramp_end", qvnn.CONSTANT, (1, count, 1, 1), [o - 1.0 for o in offset])
    minus = model.tensor("minus", qvnn.CONSTANT, (count, count, 1, 1), diagonal([-1.0] * count))
    ones = model.tensor("all", qvnn.CONSTANT, (1, count, 1, 1), [1.0] * count)
    beyond = model.tensor("beyond_first", qvnn.CONSTANT, (1, 1, 1, 1), [-(count - 1.0)])
    shape = (1, count, 32, 1)
    rising = model.tensor("rising", qvnn.ACTIVATION, shape)
    past_start = model.tensor("past_start", qvnn.ACTIVATION, shape)
    over = model.tensor("over", qvnn.ACTIVATION, shape)
    past_end = model.tensor("past_end", qvnn.ACTIVATION, shape)
    less_past_end = model.tensor("less_past_end", qvnn.ACTIVATION, shape)
    scores = model.tensor("scores", qvnn.ACTIVATION, shape)
    fuzzy_and = model.tensor("fuzzy_and", qvnn.ACTIVATION, (1, 1, 32, 1))
    out = model.tensor("output", qvnn.OUTPUT, (1, 1, 32, 1))
    model.op(qvnn.CONV2D, [measures, w, b], rising, [0, 0])
    model.op(qvnn.RELU, [rising], past_start)
    model.op(qvnn.CONV2D, [measures, w, b1], over, [0, 0])
    model.op(qvnn.RELU, [over], past_end)
    model.op(qvnn.CONV2D, [past_end, minus], less_past_end, [0, 0])
    model.op(qvnn.ADD, [past_start, less_past_end], scores)
    model.op(qvnn.CONV2D, [scores, ones, beyond], fuzzy_and, [0, 0])
    model.op(qvnn.RELU, [fuzzy_and], out)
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
