// Per-channel threshold (row THRESHOLDRGB): each channel 1 at or above its threshold and 0
// below, each optionally inverted, mixed back towards the input by the mix property.
#pragma once

#include "engine/AeBaseEffectGL.h"

namespace AE_TL {

class AeThresholdRGBEffect : public AeBaseEffectGL
{
public:
    explicit AeThresholdRGBEffect(const std::string &effectId);

    void BindInputTexture(uint32_t texture, uint32_t secondTexture) override;

private:
    float m_threshold[3] = { 0.5f, 0.5f, 0.5f };
    int32_t m_invert[3] = { 0, 0, 0 };
    float m_mix = 0.0f;
    GLint m_uThreshold = -1;
    GLint m_uInvert[3] = { -1, -1, -1 };
    GLint m_uAlpha = -1;
};

} // namespace AE_TL
