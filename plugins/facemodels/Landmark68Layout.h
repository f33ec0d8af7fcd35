// From the 68 points of the shape predictor to the 98-point layout of the face kit's
// landmark network, which the kit turns into its 106 landmarks.  68 of the 98 points are
// the measured ones copied over; the other 30 are placed between them (the table is
// in the face kit's README).  Points are (x, y) pairs.
#pragma once

namespace Landmark68Layout {

constexpr int MeasuredCount = 68;
constexpr int NetworkCount = 98;

// measured: 68 pairs; network: room for 98 pairs.
void toNetworkLayout(const float *measured, float *network);

} // namespace Landmark68Layout
