/*
 * Smooths luma by table look-up, so that no curve is evaluated per pixel. buildCurve gives the
 * pull for each difference, buildTable expands it to all pairs of pixel values, and
 * filterLumaPlane runs the spatial and temporal tables over the rows while history carries the
 * result to the next frame.
 */
#include "DenoiseMath.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace qv_denoise {

DenoiseCurve buildCurve(int strength)
{
    // The 0.00001 keeps the divisor from being zero at strength 0; strength has to stay below 255,
    // where the logarithm's argument turns negative.
    const double exponent = std::log(0.25) / std::log(1.0 - strength / 255.0 - 0.00001);
    DenoiseCurve curve {};
    for (int d = -255; d <= 255; ++d) {
        const double value = d * std::pow(1.0 - std::abs(d) / 255.0, exponent);
        curve[static_cast<size_t>(d + 255)] = static_cast<int>(std::round(value));
    }
    return curve;
}

DenoiseTable buildTable(const DenoiseCurve &curve)
{
    DenoiseTable table {};
    for (int other = 0; other < 256; ++other) {
        for (int cur = 0; cur < 256; ++cur) {
            const int value = cur + curveValue(curve, other - cur);
            table[static_cast<size_t>(cur + 256 * other)]
                = static_cast<uint8_t>(std::clamp(value, 0, 255));
        }
    }
    return table;
}

namespace {

// Each row is one serial chain of dependent look-ups; several rows at once let the
// processor overlap their latencies.
template<size_t Rows>
void filterRows(const uint8_t *input, uint8_t *output, uint8_t *history, size_t rowLength,
                const uint8_t *s, const uint8_t *t)
{
    unsigned left[Rows];
    for (size_t r = 0; r < Rows; ++r) {
        const size_t i = r * rowLength;
        left[r] = t[input[i] + 256u * history[i]];
        output[i] = history[i] = static_cast<uint8_t>(left[r]);
    }
    for (size_t x = 1; x < rowLength; ++x) {
        for (size_t r = 0; r < Rows; ++r) {
            const size_t i = r * rowLength + x;
            // left holds the finished pixel, not just the spatial step. At the plugin's strengths,
            // input 100 with left 104 becomes 101, and history 103 then pulls it to 102.
            left[r] = t[s[input[i] + 256u * left[r]] + 256u * history[i]];
            output[i] = history[i] = static_cast<uint8_t>(left[r]);
        }
    }
}

} // namespace

void filterLumaPlane(const uint8_t *input, uint8_t *output, uint8_t *history, size_t rowLength,
                     size_t height, const DenoiseTable &spatial, const DenoiseTable &temporal)
{
    if (rowLength == 0)
        return;
    constexpr size_t kRowsAtOnce = 8;
    size_t y = 0;
    // Rows do not depend on each other, so banding leaves the result unchanged: a height of 20
    // takes two bands and four single rows.
    for (; y + kRowsAtOnce <= height; y += kRowsAtOnce) {
        const size_t offset = y * rowLength;
        filterRows<kRowsAtOnce>(input + offset, output + offset, history + offset, rowLength,
                                spatial.data(), temporal.data());
    }
    for (; y < height; ++y) {
        const size_t offset = y * rowLength;
        filterRows<1>(input + offset, output + offset, history + offset, rowLength, spatial.data(),
                      temporal.data());
    }
}

} // namespace qv_denoise
