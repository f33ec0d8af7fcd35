/*
 * Reduces the input to two colours by comparing each pixel's weighted luma with one property;
 * alpha passes through unchanged.
 */
#include "effects/AeThresholdEffect.h"

namespace AE_TL {

namespace {

// The weights add up to 1, so white has luma 1. At a threshold of 0.5 pure green (0.7154) turns
// white and pure red (0.2125) black.
const char *const kThresholdFragmentShader
    = "precision highp float;\n"
      "varying highp vec2 vTextureCoord;\n"
      "uniform sampler2D uTexture;\n"
      "uniform float uThreshold;\n"
      "void main()\n"
      "{\n"
      "    vec4 c = texture2D(uTexture, vTextureCoord);\n"
      "    float l = dot(c.rgb, vec3(0.2125, 0.7154, 0.0721));\n"
      "    float s = l >= uThreshold ? 1.0 : 0.0;\n"
      "    gl_FragColor = vec4(s, s, s, c.a);\n"
      "}\n";

} // namespace

AeThresholdEffect::AeThresholdEffect(const std::string &effectId)
    : AeBaseEffectGL(effectId)
{
    m_fragmentShader = kThresholdFragmentShader;
    AddProperty(AePropFloat, sizeof m_threshold, &m_threshold);
    AddUniform("uThreshold", &m_uThreshold);
}

void AeThresholdEffect::BindInputTexture(uint32_t texture, uint32_t secondTexture)
{
    AeBaseEffectGL::BindInputTexture(texture, secondTexture);
    glUniform1f(m_uThreshold, m_threshold);
}

} // namespace AE_TL
