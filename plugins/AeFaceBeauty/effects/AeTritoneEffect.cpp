/*
 * Tints the picture with three colours according to luma: dark for shadows, middle for mid-tones
 * and bright for highlights. Alpha is left alone, and the colours are uploaded at every bind.
 */
#include "effects/AeTritoneEffect.h"

namespace AE_TL {

namespace {

// Luma 0, 0.5 and 1 give exactly the dark, middle and bright colour. In between the mixes run one
// after another, so their order matters: at luma 0.75, b and m are 0.5 and d is 0, which leaves a
// quarter input, a quarter bright and half middle.
const char *const kTritoneFragmentShader
    = "precision highp float;\n"
      "varying highp vec2 vTextureCoord;\n"
      "uniform sampler2D uTexture;\n"
      "uniform vec3 uBColor;\n"
      "uniform vec3 uMColor;\n"
      "uniform vec3 uDColor;\n"
      "void main()\n"
      "{\n"
      "    vec4 c = texture2D(uTexture, vTextureCoord);\n"
      "    float l = dot(c.rgb, vec3(0.2125, 0.7154, 0.0721));\n"
      "    float b = max(l - 0.5, 0.0) * 2.0;\n"
      "    float d = max(0.5 - l, 0.0) * 2.0;\n"
      "    float m = (0.5 - abs(l - 0.5)) * 2.0;\n"
      "    vec3 rgb = mix(c.rgb, uBColor, b);\n"
      "    rgb = mix(rgb, uMColor, m);\n"
      "    rgb = mix(rgb, uDColor, d);\n"
      "    gl_FragColor = vec4(rgb, c.a);\n"
      "}\n";

} // namespace

AeTritoneEffect::AeTritoneEffect(const std::string &effectId)
    : AeBaseEffectGL(effectId)
{
    m_fragmentShader = kTritoneFragmentShader;
    AddProperty(AePropColor, sizeof m_bright, m_bright);
    AddProperty(AePropColor, sizeof m_middle, m_middle);
    AddProperty(AePropColor, sizeof m_dark, m_dark);
    AddUniform("uBColor", &m_uBColor);
    AddUniform("uMColor", &m_uMColor);
    AddUniform("uDColor", &m_uDColor);
}

void AeTritoneEffect::BindInputTexture(uint32_t texture, uint32_t secondTexture)
{
    AeBaseEffectGL::BindInputTexture(texture, secondTexture);
    glUniform3fv(m_uBColor, 1, m_bright);
    glUniform3fv(m_uMColor, 1, m_middle);
    glUniform3fv(m_uDColor, 1, m_dark);
}

} // namespace AE_TL
