// The maths of the video denoise filter, free of any frame or component plumbing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace qv_denoise {

constexpr int kTemporalStrength = 6;
constexpr int kSpatialStrength = 4;

// Curve values for the differences -255 to 255 (index d + 255).
using DenoiseCurve = std::array<int, 511>;
// Lookup table indexed by cur + 256 * other.
using DenoiseTable = std::array<uint8_t, 65536>;

// curve(d) = d * (1 - |d| / 255)^e, where e makes the factor 0.25 at |d| = strength;
// rounded half away from zero.  Small differences are kept, large ones vanish.
DenoiseCurve buildCurve(int strength);

inline int curveValue(const DenoiseCurve &curve, int difference)
{
    return curve[static_cast<size_t>(difference + 255)];
}

// table[cur + 256 * other] = clamp(cur + curve(other - cur), 0, 255)
DenoiseTable buildTable(const DenoiseCurve &curve);

// Filters one luma plane of rowLength x height bytes into output and history:
// each pixel is first pulled toward its already filtered left neighbour (spatial
// table), then toward the previous output at the same place (history, temporal table).
// output may be the input itself.
void filterLumaPlane(const uint8_t *input, uint8_t *output, uint8_t *history, size_t rowLength,
                     size_t height, const DenoiseTable &spatial, const DenoiseTable &temporal);

} // namespace qv_denoise
