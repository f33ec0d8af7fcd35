#include "effects/AeFxaaEffect.h"

#include "effects/AeStyliseShaders.h"

#include <new>

namespace AE_TL {

AeFxaaEffect::AeFxaaEffect(const std::string &effectId)
    : AeBaseEffectGL(effectId)
{
    m_fragmentShader = kAeFxaaFragmentShader;
}

AeEffectInterface *AeFxaaEffect::Create(const std::string &effectId)
{
    return new (std::nothrow) AeFxaaEffect(effectId);
}

bool AeFxaaEffect::InitializeGL(bool isOES, int width, int height)
{
    if (!AeBaseEffectGL::InitializeGL(isOES, width, height)) {
        return false;
    }
    m_uStep = glGetUniformLocation(m_program, "uStep");
    return true;
}

void AeFxaaEffect::BindInputTexture(uint32_t texture, uint32_t secondTexture)
{
    AeBaseEffectGL::BindInputTexture(texture, secondTexture);
    glUniform2f(m_uStep, 1.0f / static_cast<float>(m_width), 1.0f / static_cast<float>(m_height));
}

} // namespace AE_TL
