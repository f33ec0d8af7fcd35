#include "effects/Ae3DGlassEffect.h"

#include "effects/AeStyliseShaders.h"

#include <new>

namespace AE_TL {

Ae3DGlassEffect::Ae3DGlassEffect(const std::string &effectId)
    : AeBaseEffectGL(effectId)
{
    m_fragmentShader = kAe3DGlassFragmentShader;
    AddProperty(AePropFloat, sizeof m_shiftX, &m_shiftX);
    AddProperty(AePropFloat, sizeof m_shiftY, &m_shiftY);
}

AeEffectInterface *Ae3DGlassEffect::Create(const std::string &effectId)
{
    return new (std::nothrow) Ae3DGlassEffect(effectId);
}

bool Ae3DGlassEffect::InitializeGL(bool isOES, int width, int height)
{
    if (!AeBaseEffectGL::InitializeGL(isOES, width, height)) {
        return false;
    }
    m_uRatio = glGetUniformLocation(m_program, "uRatio");
    return true;
}

void Ae3DGlassEffect::BindInputTexture(uint32_t texture, uint32_t secondTexture)
{
    AeBaseEffectGL::BindInputTexture(texture, secondTexture);
    glUniform2f(m_uRatio, m_shiftX / static_cast<float>(m_width),
                m_shiftY / static_cast<float>(m_height));
}

} // namespace AE_TL
