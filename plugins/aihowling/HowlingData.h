// Constant data of the howling detector, written by gen_howling_data.py at build time.
#pragma once

namespace qv_aihowling {

constexpr int kHowlingBands = 60;
constexpr int kHowlingFftBins = 1025;

// Band m covers bins kHowlingBandEdges[m] <= k < kHowlingBandEdges[m + 2]; its weights
// are kHowlingBandWeights[kHowlingBandWeightOffsets[m]] onward, one per bin.
extern const int kHowlingBandEdges[kHowlingBands + 2];
extern const int kHowlingBandWeightOffsets[kHowlingBands + 1];
extern const float kHowlingBandWeights[];
extern const float kHowlingMeans[kHowlingBands];
extern const float kHowlingDeviations[kHowlingBands];

// The network: 32 x 60 features in ("input"), the howling measures of the same 32 frames
// in ("measures", one channel per measure), the howling likelihood of each frame out
// ("output", 32 values).
extern const unsigned char kHowlingModel[];
extern const unsigned kHowlingModelSize;

} // namespace qv_aihowling
