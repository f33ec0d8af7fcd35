/*
 * Draws the input through a quad cut down to the window given by two property pairs. The quad is
 * computed anew at each BeginDraw, so changed extents take effect with the next draw.
 */
#include "effects/AeTransCropEffect.h"

#include "effects/AeCropQuad.h"

namespace AE_TL {

AeTransCropEffect::AeTransCropEffect(const std::string &effectId)
    : AeBaseEffectGL(effectId)
{
    AddProperty(AePropPoint2, sizeof m_horizontal, m_horizontal);
    AddProperty(AePropPoint2, sizeof m_vertical, m_vertical);
}

void AeTransCropEffect::BeginDraw()
{
    const AeCropExtents extents { m_horizontal[0], m_horizontal[1], m_vertical[0], m_vertical[1] };
    // m_texCoordSet must already hold this draw's set. The results go to members, so the arrays
    // outlive this call.
    computeCropQuad(TexCoordSet(m_texCoordSet), extents, m_positions, m_texCoords);
    BeginDrawWithQuad(m_positions, m_texCoords);
}

AeCropExtents AeTransCropEffect::Window() const
{
    return AeCropExtents { m_horizontal[0], m_horizontal[1], m_vertical[0], m_vertical[1] };
}

} // namespace AE_TL
