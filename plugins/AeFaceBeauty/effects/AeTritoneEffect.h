// Tritone (row TRITONE): the picture pulled towards a bright, a middle and a dark colour by
// how bright, how middle and how dark each pixel's luma is.
#pragma once

#include "engine/AeBaseEffectGL.h"

namespace AE_TL {

class AeTritoneEffect : public AeBaseEffectGL
{
public:
    explicit AeTritoneEffect(const std::string &effectId);

    void BindInputTexture(uint32_t texture, uint32_t secondTexture) override;

private:
    float m_bright[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
    float m_middle[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
    float m_dark[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
    GLint m_uBColor = -1;
    GLint m_uMColor = -1;
    GLint m_uDColor = -1;
};

} // namespace AE_TL
