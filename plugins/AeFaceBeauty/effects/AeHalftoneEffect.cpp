/*
 * Hands the halftone shader to the base effect and turns dot size, picture shape and mode into its
 * uniforms whenever the input is bound.
 */
#include "effects/AeHalftoneEffect.h"

#include "effects/AeStyliseShaders.h"

namespace AE_TL {

AeHalftoneEffect::AeHalftoneEffect(const std::string &effectId)
    : AeBaseEffectGL(effectId)
{
    m_fragmentShader = kAeHalftoneFragmentShader;
    AddProperty(AePropFloat, sizeof m_dotSize, &m_dotSize);
    AddProperty(AePropInt, sizeof m_mode, &m_mode);
    AddUniform("uFactor", &m_uFactor);
    AddUniform("uAspect", &m_uAspect);
    AddUniform("uColor", &m_uColor);
}

void AeHalftoneEffect::BindInputTexture(uint32_t texture, uint32_t secondTexture)
{
    AeBaseEffectGL::BindInputTexture(texture, secondTexture);
    const float w = static_cast<float>(m_width);
    // The shader works in fractions of the width: 12 pixels on an output 1200 pixels wide become
    // 0.01.
    glUniform1f(m_uFactor, m_dotSize / w);
    glUniform1f(m_uAspect, static_cast<float>(m_height) / w);
    if (m_mode != 0) {
        glUniform2f(m_uColor, 0.5f, 0.5f);
    } else {
        glUniform2f(m_uColor, 1.0f, 0.0f);
    }
}

} // namespace AE_TL
