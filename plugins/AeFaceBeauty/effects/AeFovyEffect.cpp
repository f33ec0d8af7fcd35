#include "effects/AeFovyEffect.h"

#include "effects/AeStyliseShaders.h"

#include <new>

namespace AE_TL {

AeFovyEffect::AeFovyEffect(const std::string &effectId)
    : AeBaseEffectGL(effectId)
{
    m_fragmentShader = kAeFovyFragmentShader;
    AddProperty(AePropFloat, sizeof m_bulge, &m_bulge);
}

AeEffectInterface *AeFovyEffect::Create(const std::string &effectId)
{
    return new (std::nothrow) AeFovyEffect(effectId);
}

bool AeFovyEffect::InitializeGL(bool isOES, int width, int height)
{
    if (!AeBaseEffectGL::InitializeGL(isOES, width, height)) {
        return false;
    }
    m_uRatio = glGetUniformLocation(m_program, "uRatio");
    return true;
}

void AeFovyEffect::BindInputTexture(uint32_t texture, uint32_t secondTexture)
{
    AeBaseEffectGL::BindInputTexture(texture, secondTexture);
    glUniform1f(m_uRatio, m_bulge / 60.0f);
}

} // namespace AE_TL
