/*
 * Scatters pixels with a hash of their own texture coordinate and tints the result. The hash
 * depends on nothing but position, so the grain stands still from frame to frame. The bind step
 * turns the radius from pixels into texture units and the colour switch into an opaque white or
 * black.
 */
#include "effects/AeRandblurEffect.h"

namespace AE_TL {

namespace {

const char *const kRandFragmentShader
    = "precision highp float;\n"
      "varying highp vec2 vTextureCoord;\n"
      "uniform sampler2D uTexture;\n"
      "uniform vec2 uFactor;\n"
      "uniform vec4 uColor;\n"
      "uniform float uAplha;\n"
      "float noise(vec2 p)\n"
      "{\n"
      "    return fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453);\n"
      "}\n"
      "void main()\n"
      "{\n"
      "    vec2 at = clamp(vTextureCoord + uFactor * noise(vTextureCoord), 0.0, 0.999);\n"
      "    gl_FragColor = mix(texture2D(uTexture, at), uColor, uAplha);\n"
      "}\n";

} // namespace

AeRandblurEffect::AeRandblurEffect(const std::string &effectId)
    : AeBaseEffectGL(effectId)
{
    m_fragmentShader = kRandFragmentShader;
    AddProperty(AePropFloat, sizeof m_radiusPixels, &m_radiusPixels);
    AddProperty(AePropInt, sizeof m_whiteColour, &m_whiteColour);
    AddProperty(AePropFloat, sizeof m_colourAmount, &m_colourAmount);
    AddUniform("uFactor", &m_uFactor);
    AddUniform("uColor", &m_uColor);
    AddUniform("uAplha", &m_uAplha);
}

void AeRandblurEffect::BindInputTexture(uint32_t texture, uint32_t secondTexture)
{
    AeBaseEffectGL::BindInputTexture(texture, secondTexture);
    // Dividing by each side separately keeps the shift equal in pixels on both axes: radius 10 at
    // 1000 by 500 gives 0.01 and 0.02. The hash scales both by one value from 0 up to 1.
    glUniform2f(m_uFactor, m_radiusPixels / static_cast<float>(m_width),
                m_radiusPixels / static_cast<float>(m_height));
    const float grey = m_whiteColour == 1 ? 1.0f : 0.0f;
    glUniform4f(m_uColor, grey, grey, grey, 1.0f);
    glUniform1f(m_uAplha, m_colourAmount);
}

} // namespace AE_TL
