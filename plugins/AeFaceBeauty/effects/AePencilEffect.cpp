/*
 * Picks one of two sketch shaders when constructed, by comparing the effect id, and keeps that
 * choice for the object's life. On each bind both kinds receive the time, then the hatching shader
 * gets the frame's aspect and the stroke shader the size of one pixel.
 */
#include "effects/AePencilEffect.h"

#include "effects/AeAnimatedShaders.h"
#include "effects/AeEffectGuids.h"

namespace AE_TL {

AePencilEffect::AePencilEffect(const std::string &effectId)
    : AeBaseEffectGL(effectId)
    , m_hatching(effectId == kGuidPencil)
{
    m_fragmentShader = m_hatching ? kAePencilFragmentShader : kAePencilSketchFragmentShader;
    AddProperty(AePropInt64, sizeof m_timeMs, &m_timeMs);
    AddUniform("uTime", &m_uTime);
    AddUniform("uAspect", &m_uAspect);
    AddUniform("uStep", &m_uStep);
}

void AePencilEffect::BindInputTexture(uint32_t texture, uint32_t secondTexture)
{
    AeBaseEffectGL::BindInputTexture(texture, secondTexture);
    // The division to seconds is done in double, so a large millisecond count is rounded only
    // once, on narrowing to float.
    glUniform1f(m_uTime, static_cast<float>(static_cast<double>(m_timeMs) * 0.001));
    if (m_hatching) {
        float ax = 1.0f;
        float ay = 1.0f;
        animatedAspect(m_width, m_height, ax, ay);
        glUniform2f(m_uAspect, ax, ay);
    } else {
        glUniform2f(m_uStep, 1.0f / static_cast<float>(m_width),
                    1.0f / static_cast<float>(m_height));
    }
}

} // namespace AE_TL
