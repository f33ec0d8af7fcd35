// Water warping (row WATERWARPING): the picture moved by noise ripples of a given
// frequency and amplitude (percent); the time takes the engine clock at the first draw
// while it is -1.
#pragma once

#include "engine/AeBaseEffectGL.h"

namespace AE_TL {

class AeWaterWarpingEffect : public AeBaseEffectGL
{
public:
    explicit AeWaterWarpingEffect(const std::string &effectId);

    void BindInputTexture(uint32_t texture, uint32_t secondTexture) override;

private:
    float m_frequency = 100.0f; // percent
    float m_amplitude = 100.0f; // percent
    int64_t m_timeMs = -1;
    GLint m_uTime = -1;
    GLint m_uAspect = -1;
    GLint m_uRatio = -1;
};

} // namespace AE_TL
