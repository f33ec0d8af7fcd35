// Threshold (row THRESHOLD): white where the luma reaches the threshold, black elsewhere.
#pragma once

#include "engine/AeBaseEffectGL.h"

namespace AE_TL {

class AeThresholdEffect : public AeBaseEffectGL
{
public:
    explicit AeThresholdEffect(const std::string &effectId);

    void BindInputTexture(uint32_t texture, uint32_t secondTexture) override;

private:
    float m_threshold = 0.5f;
    GLint m_uThreshold = -1;
};

} // namespace AE_TL
