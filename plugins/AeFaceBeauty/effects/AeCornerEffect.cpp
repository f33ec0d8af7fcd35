#include "effects/AeCornerEffect.h"

#include "effects/AeStyliseShaders.h"

namespace AE_TL {

AeCornerEffect::AeCornerEffect(const std::string &effectId)
    : AeBaseEffectGL(effectId)
{
    m_fragmentShader = kAeCornerFragmentShader;
    for (auto &corner : m_corners) {
        AddProperty(AePropPoint2, sizeof corner, corner);
    }
    AddUniform("uCorner", &m_uCorner);
    AddUniform("uFactor", &m_uFactor);
}

void AeCornerEffect::BindInputTexture(uint32_t texture, uint32_t secondTexture)
{
    AeBaseEffectGL::BindInputTexture(texture, secondTexture);
    // The shader walks the quad round: top left, top right, bottom right, bottom left.
    const int order[4] = { 0, 1, 3, 2 };
    // Coordinate set 0 has its rows reversed: the corners are mirrored to match.
    const bool reversedRows = m_texCoordSet == 0;
    float corners[8];
    for (int i = 0; i < 4; ++i) {
        corners[i * 2] = m_corners[order[i]][0];
        corners[i * 2 + 1] = reversedRows ? -m_corners[order[i]][1] : m_corners[order[i]][1];
    }
    glUniform2fv(m_uCorner, 4, corners);
    if (reversedRows) {
        glUniform2f(m_uFactor, 0.0f, 1.0f);
    } else {
        glUniform2f(m_uFactor, 1.0f, -1.0f);
    }
}

} // namespace AE_TL
