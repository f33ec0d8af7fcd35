// Anaglyph (row 3DGLASS): the red channel taken from a copy of the picture shifted by
// a number of pixels.
#pragma once

#include "engine/AeBaseEffectGL.h"

namespace AE_TL {

class Ae3DGlassEffect : public AeBaseEffectGL
{
public:
    explicit Ae3DGlassEffect(const std::string &effectId);

    void BindInputTexture(uint32_t texture, uint32_t secondTexture) override;

private:
    float m_shiftX = 0.0f; // pixels
    float m_shiftY = 0.0f; // pixels
    GLint m_uRatio = -1;
};

} // namespace AE_TL
