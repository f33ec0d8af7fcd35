/*
 * Swaps in nearest filtering for a draw where one texel lands on one pixel, and changes no
 * sampling otherwise. BindIfTexelSized measures the texture against the current viewport, so the
 * viewport must be set first; it then records the unit in a bit mask, which Unbind walks after the
 * draw.
 */
#include "engine/AeTexelSampler.h"

namespace AE_TL {

bool texelSized(int textureWidth, int textureHeight, int viewportWidth, int viewportHeight)
{
    return textureWidth > 0 && textureHeight > 0 && textureWidth == viewportWidth
        && textureHeight == viewportHeight;
}

bool AeTexelSampler::BindIfTexelSized(GLuint texture, GLuint unit)
{
    // A unit of 32 or more has no bit in the 32-bit mask.
    if (unit >= 32 || !(GLEW_VERSION_3_3 || GLEW_ARB_sampler_objects) || !glIsTexture(texture)) {
        return false;
    }
    GLint viewport[4] = { 0, 0, 0, 0 };
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLint previous = 0;
    // The size can only be asked of a bound texture, so the active unit's 2D binding is borrowed
    // and then put back.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint width = 0;
    GLint height = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    if (!texelSized(width, height, viewport[2], viewport[3])) {
        return false;
    }
    if (m_sampler == 0) {
        glGenSamplers(1, &m_sampler);
        glSamplerParameteri(m_sampler, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glSamplerParameteri(m_sampler, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glSamplerParameteri(m_sampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glSamplerParameteri(m_sampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    glBindSampler(unit, m_sampler);
    m_units |= 1u << unit;
    return true;
}

void AeTexelSampler::Unbind()
{
    // A mask of 5 (binary 101) takes three rounds and clears units 0 and 2.
    for (GLuint unit = 0; m_units != 0; ++unit, m_units >>= 1) {
        if ((m_units & 1u) != 0) {
            glBindSampler(unit, 0);
        }
    }
}

void AeTexelSampler::ReleaseGL()
{
    if (m_sampler != 0) {
        glDeleteSamplers(1, &m_sampler);
        m_sampler = 0;
    }
}

} // namespace AE_TL
