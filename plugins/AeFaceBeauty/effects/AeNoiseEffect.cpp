#include "effects/AeNoiseEffect.h"

#include "effects/AeStyliseShaders.h"
#include "effects/AeFilterClock.h"

#include <new>

namespace AE_TL {

AeNoiseEffect::AeNoiseEffect(const std::string &effectId)
    : AeBaseEffectGL(effectId)
{
    m_fragmentShader = kAeNoiseFragmentShader;
}

AeEffectInterface *AeNoiseEffect::Create(const std::string &effectId)
{
    return new (std::nothrow) AeNoiseEffect(effectId);
}

bool AeNoiseEffect::InitializeGL(bool isOES, int width, int height)
{
    if (!AeBaseEffectGL::InitializeGL(isOES, width, height)) {
        return false;
    }
    m_uTime = glGetUniformLocation(m_program, "uTime");
    return true;
}

void AeNoiseEffect::BindInputTexture(uint32_t texture, uint32_t secondTexture)
{
    AeBaseEffectGL::BindInputTexture(texture, secondTexture);
    glUniform1f(m_uTime, advanceNoiseClock());
}

} // namespace AE_TL
