/*
 * Sets up one of two edge filters, chosen once in the constructor from the effect id, which fixes
 * the shader and the properties offered. Before each draw BindInputTexture lets the base class
 * bind first, then turns a step in pixels into texture units by dividing by the picture size.
 */
#include "effects/AeEdgeEffect.h"

#include "effects/AeEffectGuids.h"
#include "effects/AeFilterClock.h"
#include "effects/AeStyliseShaders.h"

#include <cmath>

namespace AE_TL {

AeEdgeEffect::AeEdgeEffect(const std::string &effectId)
    : AeBaseEffectGL(effectId)
    , m_glow(effectId == kGuidEdgeGrow)
{
    m_vertexShader = kAeNeighbourVertexShader;
    if (m_glow) {
        m_fragmentShader = kAeEdgeGlowFragmentShader;
        AddProperty(AePropInt64, sizeof m_timeMs, &m_timeMs);
    } else {
        m_fragmentShader = kAeEdgeFragmentShader;
        AddProperty(AePropInt, sizeof m_brightEdges, &m_brightEdges);
        AddProperty(AePropFloat, sizeof m_mix, &m_mix);
        AddProperty(AePropFloat, sizeof m_stepPx, &m_stepPx);
    }
    AddUniform("uStep", &m_uStep);
    AddUniform("uAlpha", &m_uAlpha);
    AddUniform("uInvert", &m_uInvert);
    AddUniform("uTime", &m_uTime);
}

void AeEdgeEffect::BindInputTexture(uint32_t texture, uint32_t secondTexture)
{
    AeBaseEffectGL::BindInputTexture(texture, secondTexture);
    const float w = static_cast<float>(m_width);
    const float h = static_cast<float>(m_height);
    if (m_glow) {
        takeClockWhenUnset(m_timeMs);
        // Kept in double until the upload, since a large clock value would lose milliseconds in a
        // float.
        const double timeMs = static_cast<double>(m_timeMs);
        glUniform1f(m_uTime, static_cast<float>(timeMs * 0.001));
        // The step swings between 2 and 4 pixels, once in about 1257 ms (2 pi / 0.005).
        const float k = static_cast<float>(std::sin(timeMs * 0.005) + 3.0);
        glUniform2f(m_uStep, k / w, k / h);
        return;
    }
    glUniform2f(m_uStep, m_stepPx / w, m_stepPx / h);
    glUniform1f(m_uAlpha, m_mix);
    if (m_brightEdges != 0) {
        glUniform2f(m_uInvert, 0.0f, 1.0f);
    } else {
        glUniform2f(m_uInvert, 1.0f, -1.0f);
    }
}

} // namespace AE_TL
