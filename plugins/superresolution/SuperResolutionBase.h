// What the super-resolution component asks of its engine.
#pragma once

#include "QvOMXTypes.h"

namespace qv_superresolution {

class SuperResolutionBase
{
public:
    virtual ~SuperResolutionBase() = default;
    // Doubles the input texture into a texture the engine owns (valid until a call with
    // another size or the engine's end) and writes its name to output->texture.
    // 0 done; -1 the tables could not be made (output->texture = the input's);
    // -2 a negative input texture; -3 a null record.
    virtual int process(const TextureFrameDesc *input, TextureFrameDesc *output) = 0;
};

// Needs a current GL context; null when GLEW cannot be initialised on it.
SuperResolutionBase *createSuperResolution();

} // namespace qv_superresolution
