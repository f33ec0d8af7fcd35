// From the landmark network's 98 points to the kit's 106-point layout, and the open or
// closed states of the mouth and both eyes.  Points are (x, y) pairs.
#pragma once

#include <cstdint>

namespace LandmarkRemap {

constexpr int NetworkPointCount = 98;
constexpr int PointCount = 106;
constexpr double MouthOpenRatio = 0.18;
constexpr double EyeOpenRatio = 0.12;

// network: 98 pairs; points: room for 106 pairs.
void toKitLayout(const float *network, float *points);

// states[0] mouth open, [1] first eye open, [2] second eye open, as 0 or 1, from the 106
// points: each is set when its opening ratio is strictly above the threshold.
void openStates(const float *points, uint8_t *states);

} // namespace LandmarkRemap
