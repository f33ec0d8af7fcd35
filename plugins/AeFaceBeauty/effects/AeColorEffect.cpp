/*
 * Scales all four channels of one colour by the input's alpha. The constructor registers the
 * colour as a property, and BindInputTexture sends its current value whenever the input is bound.
 */
#include "effects/AeColorEffect.h"

namespace AE_TL {

namespace {

// Input alpha 0.5 with colour (1, 0, 0, 1) gives (0.5, 0, 0, 0.5).
const char *const kColorFragmentShader
    = "precision highp float;\n"
      "varying highp vec2 vTextureCoord;\n"
      "uniform sampler2D uTexture;\n"
      "uniform vec4 uColor;\n"
      "void main()\n"
      "{\n"
      "    gl_FragColor = uColor * texture2D(uTexture, vTextureCoord).a;\n"
      "}\n";

} // namespace

AeColorEffect::AeColorEffect(const std::string &effectId)
    : AeBaseEffectGL(effectId)
{
    m_fragmentShader = kColorFragmentShader;
    AddProperty(AePropColor, sizeof m_color, m_color);
    AddUniform("uColor", &m_uColor);
}

void AeColorEffect::BindInputTexture(uint32_t texture, uint32_t secondTexture)
{
    AeBaseEffectGL::BindInputTexture(texture, secondTexture);
    glUniform4fv(m_uColor, 1, m_color);
}

} // namespace AE_TL
