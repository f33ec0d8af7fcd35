/*
 * Draws with shared outline shaders and gives them, at each bind, the size of one pixel in texture
 * coordinates, such as (0.001, 0.002) for a 1000 x 500 picture.
 */
#include "effects/AeCartoonEffect.h"

#include "effects/AeStyliseShaders.h"

namespace AE_TL {

AeCartoonEffect::AeCartoonEffect(const std::string &effectId)
    : AeBaseEffectGL(effectId)
{
    m_vertexShader = kAeNeighbourVertexShader;
    m_fragmentShader = kAeCartoonFragmentShader;
    AddUniform("uStep", &m_uStep);
}

void AeCartoonEffect::BindInputTexture(uint32_t texture, uint32_t secondTexture)
{
    AeBaseEffectGL::BindInputTexture(texture, secondTexture);
    glUniform2f(m_uStep, 1.0f / static_cast<float>(m_width), 1.0f / static_cast<float>(m_height));
}

} // namespace AE_TL
