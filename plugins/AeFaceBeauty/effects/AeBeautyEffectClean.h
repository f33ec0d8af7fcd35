// Edge-preserving skin smoothing in one pass over the whole picture (rows BEAUTYCLEAN and
// BEAUTYHEAVY).  Twenty taps around each pixel are weighted by how close their green is to
// the centre's; the centre is pulled toward that mean where the picture is bright.
// BEAUTYCLEAN smooths green-driven detail only; BEAUTYHEAVY (every other GUID) acts at
// twice the strength up to 0.5 and above it moves on toward the mean colour.
#pragma once

#include "engine/AeBaseEffectGL.h"

namespace AE_TL {

class AeBeautyEffectClean : public AeBaseEffectGL
{
public:
    explicit AeBeautyEffectClean(const std::string &effectId);

    void BindInputTexture(uint32_t texture, uint32_t secondTexture) override;

private:
    float m_strength = 1.0f; // property 1
    GLint m_uStep = -1;
    GLint m_uRatio = -1;
};

} // namespace AE_TL
