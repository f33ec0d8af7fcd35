#include "effects/AeShapenEffect.h"

#include "effects/AeStyliseShaders.h"

#include <new>

namespace AE_TL {

AeShapenEffect::AeShapenEffect(const std::string &effectId)
    : AeBaseEffectGL(effectId)
{
    m_fragmentShader = kAeShapenFragmentShader;
    AddProperty(AePropFloat, sizeof m_amount, &m_amount);
}

AeEffectInterface *AeShapenEffect::Create(const std::string &effectId)
{
    return new (std::nothrow) AeShapenEffect(effectId);
}

bool AeShapenEffect::InitializeGL(bool isOES, int width, int height)
{
    if (!AeBaseEffectGL::InitializeGL(isOES, width, height)) {
        return false;
    }
    m_uRatio = glGetUniformLocation(m_program, "uRatio");
    m_uStep = glGetUniformLocation(m_program, "uStep");
    return true;
}

void AeShapenEffect::BindInputTexture(uint32_t texture, uint32_t secondTexture)
{
    AeBaseEffectGL::BindInputTexture(texture, secondTexture);
    glUniform1f(m_uRatio, m_amount);
    glUniform2f(m_uStep, 1.0f / static_cast<float>(m_width), 1.0f / static_cast<float>(m_height));
}

} // namespace AE_TL
