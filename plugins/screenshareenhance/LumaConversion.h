// Luma bytes to the network's fixed point and back (1.0 = 16384 = 255).
#pragma once

#include <cstddef>
#include <cstdint>

namespace qv_screenshareenhance {

// round(pixel * 16384 / 255) for each of count pixels.
void lumaToQ14(const uint8_t *pixels, int16_t *values, size_t count);

// trunc(clamp(value, 0, 16384) * 255 / 16384) for each of count values: the scalar
// path, the reference of the vector one.
void q14ToLumaScalar(const int16_t *values, uint8_t *pixels, size_t count);
// The same, 16 values at a time with AVX2 (the rest scalar).  Only where the processor
// has AVX2.
void q14ToLumaAvx2(const int16_t *values, uint8_t *pixels, size_t count);

bool processorHasAvx2();
// The AVX2 path where the processor has it, else the scalar one.
void q14ToLuma(const int16_t *values, uint8_t *pixels, size_t count);

} // namespace qv_screenshareenhance
