#include "effects/AeRaindropEffect.h"

#include "effects/AeAnimatedShaders.h"
#include "effects/AeFilterClock.h"

#include <new>

namespace AE_TL {

AeRaindropEffect::AeRaindropEffect(const std::string &effectId)
    : AeBaseEffectGL(effectId)
{
    m_fragmentShader = kAeRaindropFragmentShader;
    AddProperty(AePropInt64, sizeof m_timeMs, &m_timeMs);
    AddProperty(AePropInt, sizeof m_speed, &m_speed);
}

AeEffectInterface *AeRaindropEffect::Create(const std::string &effectId)
{
    return new (std::nothrow) AeRaindropEffect(effectId);
}

bool AeRaindropEffect::InitializeGL(bool isOES, int width, int height)
{
    if (!AeBaseEffectGL::InitializeGL(isOES, width, height)) {
        return false;
    }
    m_uTime = glGetUniformLocation(m_program, "uTime");
    m_uAspect = glGetUniformLocation(m_program, "uAspect");
    return true;
}

void AeRaindropEffect::BindInputTexture(uint32_t texture, uint32_t secondTexture)
{
    AeBaseEffectGL::BindInputTexture(texture, secondTexture);
    takeClockWhenUnset(m_timeMs);
    float seconds = static_cast<float>(static_cast<double>(m_timeMs) * m_speed * 0.001);
    if (m_texCoordSet == 0) {
        seconds = -seconds;
    }
    glUniform1f(m_uTime, seconds);
    float ax = 1.0f;
    float ay = 1.0f;
    animatedAspect(m_width, m_height, ax, ay);
    glUniform2f(m_uAspect, ax, ay);
}

} // namespace AE_TL
