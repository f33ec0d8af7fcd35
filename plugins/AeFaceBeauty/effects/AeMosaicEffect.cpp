/*
 * Hands the mosaic shader its cell size in pixels and the picture size each time an input is
 * bound, after the base has bound it.
 */
#include "effects/AeMosaicEffect.h"

#include "effects/AeStyliseShaders.h"

#include <algorithm>

namespace AE_TL {

AeMosaicEffect::AeMosaicEffect(const std::string &effectId)
    : AeBaseEffectGL(effectId)
{
    m_fragmentShader = kAeMosaicFragmentShader;
    AddProperty(AePropFloat, sizeof m_cellsAcross, &m_cellsAcross);
    AddProperty(AePropFloat, sizeof m_cellsDown, &m_cellsDown);
    AddUniform("uStep", &m_uStep);
    AddUniform("uSize", &m_uSize);
}

void AeMosaicEffect::BindInputTexture(uint32_t texture, uint32_t secondTexture)
{
    AeBaseEffectGL::BindInputTexture(texture, secondTexture);
    const float w = static_cast<float>(m_width);
    const float h = static_cast<float>(m_height);
    // 1920 pixels over 480 cells give a step of 4; 720 over the default 1000 give 0.72, raised to
    // 1.
    glUniform2f(m_uStep, std::max(1.0f, w / m_cellsAcross), std::max(1.0f, h / m_cellsDown));
    glUniform2f(m_uSize, w, h);
}

} // namespace AE_TL
