#include "effects/AeDeadlytoneEffect.h"

#include "effects/AeAnimatedShaders.h"

#include <new>

namespace AE_TL {

AeDeadlytoneEffect::AeDeadlytoneEffect(const std::string &effectId)
    : AeBaseEffectGL(effectId)
{
    m_fragmentShader = kAeDeadlytoneFragmentShader;
    AddProperty(AePropInt64, sizeof m_timeMs, &m_timeMs);
}

AeEffectInterface *AeDeadlytoneEffect::Create(const std::string &effectId)
{
    return new (std::nothrow) AeDeadlytoneEffect(effectId);
}

bool AeDeadlytoneEffect::InitializeGL(bool isOES, int width, int height)
{
    if (!AeBaseEffectGL::InitializeGL(isOES, width, height)) {
        return false;
    }
    m_uTime = glGetUniformLocation(m_program, "uTime");
    m_uAspect = glGetUniformLocation(m_program, "uAspect");
    m_uRes = glGetUniformLocation(m_program, "uRes");
    return true;
}

void AeDeadlytoneEffect::BindInputTexture(uint32_t texture, uint32_t secondTexture)
{
    AeBaseEffectGL::BindInputTexture(texture, secondTexture);
    glUniform1f(m_uTime, static_cast<float>(static_cast<double>(m_timeMs) * 0.001));
    float ax = 1.0f;
    float ay = 1.0f;
    animatedAspect(m_width, m_height, ax, ay);
    glUniform2f(m_uAspect, ax, ay);
    glUniform2f(m_uRes, static_cast<float>(m_width), static_cast<float>(m_height));
}

} // namespace AE_TL
