#include "effects/AeEdgeEffect.h"

#include "effects/AeEffectGuids.h"
#include "effects/AeFilterClock.h"
#include "effects/AeStyliseShaders.h"

#include <cmath>
#include <new>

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
}

AeEffectInterface *AeEdgeEffect::Create(const std::string &effectId)
{
    return new (std::nothrow) AeEdgeEffect(effectId);
}

bool AeEdgeEffect::InitializeGL(bool isOES, int width, int height)
{
    if (!AeBaseEffectGL::InitializeGL(isOES, width, height)) {
        return false;
    }
    m_uStep = glGetUniformLocation(m_program, "uStep");
    m_uAlpha = glGetUniformLocation(m_program, "uAlpha");
    m_uInvert = glGetUniformLocation(m_program, "uInvert");
    m_uTime = glGetUniformLocation(m_program, "uTime");
    return true;
}

void AeEdgeEffect::BindInputTexture(uint32_t texture, uint32_t secondTexture)
{
    AeBaseEffectGL::BindInputTexture(texture, secondTexture);
    const float w = static_cast<float>(m_width);
    const float h = static_cast<float>(m_height);
    if (m_glow) {
        takeClockWhenUnset(m_timeMs);
        const double timeMs = static_cast<double>(m_timeMs);
        glUniform1f(m_uTime, static_cast<float>(timeMs * 0.001));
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
