// Colour balance (row COLORBALANCE): shadows, midtones and highlights shifted by weights of
// the BT.601 luma, optionally keeping each pixel's lightness.
#pragma once

#include "engine/AeBaseEffectGL.h"

namespace AE_TL {

class AeColorBalanceEffect : public AeBaseEffectGL
{
public:
    explicit AeColorBalanceEffect(const std::string &effectId);

    void BindInputTexture(uint32_t texture, uint32_t secondTexture) override;

private:
    float m_shadows[3] = { 0.0f, 0.0f, 0.0f };
    float m_midtones[3] = { 0.0f, 0.0f, 0.0f };
    float m_highlights[3] = { 0.0f, 0.0f, 0.0f };
    int32_t m_keepLightness = 0;
    GLint m_uDColor = -1;
    GLint m_uMColor = -1;
    GLint m_uBColor = -1;
    GLint m_uKeepLight = -1;
};

} // namespace AE_TL
