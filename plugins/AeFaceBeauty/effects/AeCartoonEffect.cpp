#include "effects/AeCartoonEffect.h"

#include "effects/AeStyliseShaders.h"

#include <new>

namespace AE_TL {

AeCartoonEffect::AeCartoonEffect(const std::string &effectId)
    : AeBaseEffectGL(effectId)
{
    m_vertexShader = kAeNeighbourVertexShader;
    m_fragmentShader = kAeCartoonFragmentShader;
}

AeEffectInterface *AeCartoonEffect::Create(const std::string &effectId)
{
    return new (std::nothrow) AeCartoonEffect(effectId);
}

bool AeCartoonEffect::InitializeGL(bool isOES, int width, int height)
{
    if (!AeBaseEffectGL::InitializeGL(isOES, width, height)) {
        return false;
    }
    m_uStep = glGetUniformLocation(m_program, "uStep");
    return true;
}

void AeCartoonEffect::BindInputTexture(uint32_t texture, uint32_t secondTexture)
{
    AeBaseEffectGL::BindInputTexture(texture, secondTexture);
    glUniform2f(m_uStep, 1.0f / static_cast<float>(m_width), 1.0f / static_cast<float>(m_height));
}

} // namespace AE_TL
