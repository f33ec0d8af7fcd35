#include "effects/AeMosaicEffect.h"

#include "effects/AeStyliseShaders.h"

#include <algorithm>
#include <new>

namespace AE_TL {

AeMosaicEffect::AeMosaicEffect(const std::string &effectId)
    : AeBaseEffectGL(effectId)
{
    m_fragmentShader = kAeMosaicFragmentShader;
    AddProperty(AePropFloat, sizeof m_cellsAcross, &m_cellsAcross);
    AddProperty(AePropFloat, sizeof m_cellsDown, &m_cellsDown);
}

AeEffectInterface *AeMosaicEffect::Create(const std::string &effectId)
{
    return new (std::nothrow) AeMosaicEffect(effectId);
}

bool AeMosaicEffect::InitializeGL(bool isOES, int width, int height)
{
    if (!AeBaseEffectGL::InitializeGL(isOES, width, height)) {
        return false;
    }
    m_uStep = glGetUniformLocation(m_program, "uStep");
    m_uSize = glGetUniformLocation(m_program, "uSize");
    return true;
}

void AeMosaicEffect::BindInputTexture(uint32_t texture, uint32_t secondTexture)
{
    AeBaseEffectGL::BindInputTexture(texture, secondTexture);
    const float w = static_cast<float>(m_width);
    const float h = static_cast<float>(m_height);
    glUniform2f(m_uStep, std::max(1.0f, w / m_cellsAcross), std::max(1.0f, h / m_cellsDown));
    glUniform2f(m_uSize, w, h);
}

} // namespace AE_TL
