/*
 * Turns luma bytes into Q14 through a lookup table and back through a clamp and a shift, picking
 * the AVX2 or the scalar way back at run time.
 */
#include "LumaConversion.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace qv_screenshareenhance {

namespace {

std::array<int16_t, 256> buildInputTable()
{
    // Entry 0 is 0, 128 is 8224 and 255 is 16384, so every entry fits an int16.
    std::array<int16_t, 256> table {};
    for (int p = 0; p < 256; ++p)
        table[size_t(p)] = int16_t(std::lround(p * 16384.0 / 255.0));
    return table;
}

} // namespace

void lumaToQ14(const uint8_t *pixels, int16_t *values, size_t count)
{
    static const std::array<int16_t, 256> table = buildInputTable();
    for (size_t i = 0; i < count; ++i)
        values[i] = table[pixels[i]];
}

void q14ToLumaScalar(const int16_t *values, uint8_t *pixels, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        // Values outside 0..1.0 would wrap in the byte cast without the clamp. The shift
        // truncates: 8192 gives 127.5 and so 127.
        const int v = std::clamp<int>(values[i], 0, 16384);
        pixels[i] = uint8_t((v * 255) >> 14);
    }
}

bool processorHasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

void q14ToLuma(const int16_t *values, uint8_t *pixels, size_t count)
{
    if (processorHasAvx2())
        q14ToLumaAvx2(values, pixels, count);
    else
        q14ToLumaScalar(values, pixels, count);
}

} // namespace qv_screenshareenhance
