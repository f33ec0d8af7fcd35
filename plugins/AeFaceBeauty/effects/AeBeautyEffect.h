// Skin smoothing with whitening, a colour filter, hue, saturation and contrast in one pass
// (row BEAUTY).  Whitening goes through a 16-level table picture and the filter through a
// 64-level one; both are textures the template or the host owns.
#pragma once

#include "engine/AeBaseEffectGL.h"

namespace AE_TL {

class AeBeautyEffect : public AeBaseEffectGL
{
public:
    explicit AeBeautyEffect(const std::string &effectId);

    // The input to unit 0, the whitening table to unit 1 and the filter table to unit 2.
    // A table that is not set (-1) is left out: its step keeps the colour.
    void BindInputTexture(uint32_t texture, uint32_t secondTexture) override;
    void UnbindInputTexture() override;

private:
    float m_whitening = 0.5f; // property 1
    float m_smoothing = 1.0f; // 2
    float m_filter = 0.4f; // 3
    float m_saturation = 0.5f; // 4
    float m_contrast = 0.0f; // 5
    float m_hue = 0.5f; // 6
    int32_t m_whiteningTable = -1; // 7
    int32_t m_filterTable = -1; // 8
    GLint m_uStep = -1;
    GLint m_uRatio = -1;
    GLint m_uHSL = -1;
    GLint m_uTexture2 = -1;
    GLint m_uTexture3 = -1;
};

} // namespace AE_TL
