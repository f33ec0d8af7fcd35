// Hue, saturation and lightness in three variants chosen by the effect's GUID: HSL (shifts
// in HSL space), HSLEX (a rotation in the YCbCr chroma plane that also turns with the
// texture's y) and HSLCOLOR (a rainbow of the pixel's brightness running with time).
// Any other GUID keeps the pass-through shader with the HSL properties.
#pragma once

#include "engine/AeBaseEffectGL.h"

namespace AE_TL {

class AeHSLEffect : public AeBaseEffectGL
{
public:
    explicit AeHSLEffect(const std::string &effectId);

    void BindInputTexture(uint32_t texture, uint32_t secondTexture) override;

private:
    enum class Variant { Hsl, HslEx, HslColor, PassThrough };

    Variant m_variant = Variant::PassThrough;
    float m_hue = 0.0f; // degrees
    float m_lightness = 0.0f; // percent
    float m_saturation = 0.0f; // percent
    int32_t m_invert = 0;
    int64_t m_timeMs = 0;
    GLint m_uHSL = -1;
    GLint m_uInvert = -1;
    GLint m_uTime = -1;
};

} // namespace AE_TL
