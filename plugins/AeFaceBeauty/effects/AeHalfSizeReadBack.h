// The measurement pass of the self-adjusting filters: the input drawn at half the current
// viewport in each direction and read back as RGBA bytes, and what is measured from them.
#pragma once

#include "engine/AeFrameBuffer.h"

#include <cstdint>
#include <vector>

namespace AE_TL {

class AeBaseEffectGL;

// Grey-world gains m / (3 mR), m / (3 mG), m / (3 mB) over count RGBA pixels, m being the
// sum of the channel means.  A channel whose mean is 0 keeps gain 1 (there is nothing in
// it to balance); no pixels give (1, 1, 1).
void greyWorldGains(const uint8_t *rgba, int count, float gains[3]);

// Levels (scale, offset) mapping the 2 % luma level to 0 and the 98 % level to 0.96 over
// count RGBA pixels; (1, 0) when both levels fall in one bin or there are no pixels.
void exposureLevels(const uint8_t *rgba, int count, float adjust[2]);

class AeHalfSizeReadBack
{
public:
    // Draws texture through the effect's own pass-through program into the half-size
    // target, cleared to transparent black, and reads it back; false (nothing measured) when the
    // viewport is smaller than 2 x 2 or the target cannot be made.
    bool Measure(AeBaseEffectGL &effect, uint32_t texture, int texCoordSet);
    void ReleaseGL();

    const uint8_t *Pixels() const { return m_pixels.data(); }
    int PixelCount() const { return m_width * m_height; }

private:
    AeFrameBuffer m_target;
    std::vector<uint8_t> m_pixels;
    int m_width = 0;
    int m_height = 0;
};

} // namespace AE_TL
