#pragma once

#include "KitImage.h"

#include <cstdint>

// Reads a GL texture back into memory: draws the whole texture into an off-screen target
// of the given size and reads its RGBA pixels.  Runs in the caller's GL context.
class KitTextureReader
{
public:
    virtual ~KitTextureReader() = default;

    // rgba: width x height x 4 bytes, rows packed.  0, or a failure code (the pixels are
    // then undefined).
    virtual int read(const KitTexture &texture, int width, int height, uint8_t *rgba) = 0;
    // Deletes what the reader made in the GL context (needs that context current).
    virtual void release() { }
};
