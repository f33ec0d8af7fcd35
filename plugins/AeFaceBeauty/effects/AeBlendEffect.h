// Matte (row BLEND): the input scaled by an alpha taken from the second picture, chosen by
// the matte mode: 2 its inverted alpha, 3 its luma, 4 its inverted luma, any other its
// alpha.  Without a second picture the input is drawn unchanged.  The timeline draws matte
// pairs of layers with it.
#pragma once

#include "engine/AeBaseEffectGL.h"

namespace AE_TL {

// The factor that picks the channel and the (offset, sign) applied to it for a mode.
struct AeMatteUniforms
{
    float factor[4];
    float blendType[2];
};
AeMatteUniforms matteUniforms(int matteMode);

class AeBlendEffect : public AeBaseEffectGL
{
public:
    explicit AeBlendEffect(const std::string &effectId);

    void BindInputTexture(uint32_t texture, uint32_t secondTexture) override;
    void UnbindInputTexture() override;

private:
    int32_t m_matteMode = 0;
    GLint m_uTexture2 = -1;
    GLint m_uFactor = -1;
    GLint m_uBlendType = -1;
};

} // namespace AE_TL
