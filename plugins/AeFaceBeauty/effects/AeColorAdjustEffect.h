// Colour adjustment (row COLORADJUST): channel offsets, a contrast on the HSV value and a
// saturation matrix; 0.5 is neutral for every property.
#pragma once

#include "engine/AeBaseEffectGL.h"

namespace AE_TL {

// The 3x3 saturation matrix (column-major) for s = (saturation - 0.5) x 2: a row vector
// rgb times it is rgb + s x (rgb - Y) with Y the BT.601 luma.
void colorAdjustSaturationMatrix(float s, float out[9]);

class AeColorAdjustEffect : public AeBaseEffectGL
{
public:
    explicit AeColorAdjustEffect(const std::string &effectId);

    void BindInputTexture(uint32_t texture, uint32_t secondTexture) override;

private:
    float m_red = 0.5f;
    float m_green = 0.5f;
    float m_blue = 0.5f;
    float m_contrast = 0.5f;
    float m_saturation = 0.5f;
    GLint m_uColor = -1;
    GLint m_uContrast = -1;
    GLint m_uSatMatrix = -1;
};

} // namespace AE_TL
