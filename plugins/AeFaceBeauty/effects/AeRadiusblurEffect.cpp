/*
 * Blurs along the line through each pixel and the centre. The shader adds the pixel itself and
 * five taps on either side of it, and the bind step supplies the centre and the scaled strength.
 */
#include "effects/AeRadiusblurEffect.h"

namespace AE_TL {

namespace {

const char *const kRadiusFragmentShader
    = "precision highp float;\n"
      "varying highp vec2 vTextureCoord;\n"
      "uniform sampler2D uTexture;\n"
      "uniform vec2 uCenter;\n"
      "uniform float uStrength;\n"
      "void main()\n"
      "{\n"
      "    vec2 dir = (uCenter - vTextureCoord) * uStrength;\n"
      "    vec4 sum = texture2D(uTexture, vTextureCoord);\n"
      "    for (int i = 1; i <= 5; ++i) {\n"
      "        sum += texture2D(uTexture, vTextureCoord + dir * (0.01 * float(i)));\n"
      "        sum += texture2D(uTexture, vTextureCoord - dir * (0.01 * float(i)));\n"
      "    }\n"
      "    gl_FragColor = sum * 0.0909;\n"
      "}\n";

} // namespace

AeRadiusblurEffect::AeRadiusblurEffect(const std::string &effectId)
    : AeBaseEffectGL(effectId)
{
    m_fragmentShader = kRadiusFragmentShader;
    AddProperty(AePropFloat, sizeof m_strength, &m_strength);
    AddProperty(AePropPoint2, sizeof m_centre, m_centre);
    AddUniform("uCenter", &m_uCenter);
    AddUniform("uStrength", &m_uStrength);
}

void AeRadiusblurEffect::BindInputTexture(uint32_t texture, uint32_t secondTexture)
{
    AeBaseEffectGL::BindInputTexture(texture, secondTexture);
    glUniform2f(m_uCenter, m_centre[0], m_centre[1]);
    // The strength is scaled so that 30 gives about 1.0. The outermost taps then lie 0.05 of the
    // pixel's distance to the centre away, so the blur grows outward and vanishes at the centre
    // itself.
    glUniform1f(m_uStrength, m_strength * 0.03333f);
}

} // namespace AE_TL
