/*
 * Draws a window of the input by scaling and shifting the coordinates it samples. Offset and scale
 * are properties, sent to the shader on each bind; the defaults, 0 and 1, show the whole picture.
 */
#include "effects/AeCropEffect.h"

namespace AE_TL {

namespace {

// Scale 0.5 with offset 0.25 reads 0.25 to 0.75, the middle half.
const char *const kCropFragmentShader
    = "precision highp float;\n"
      "varying highp vec2 vTextureCoord;\n"
      "uniform sampler2D uTexture;\n"
      "uniform vec2 uOffset;\n"
      "uniform vec2 uScale;\n"
      "void main()\n"
      "{\n"
      "    gl_FragColor = texture2D(uTexture, vTextureCoord * uScale + uOffset);\n"
      "}\n";

} // namespace

AeCropEffect::AeCropEffect(const std::string &effectId)
    : AeBaseEffectGL(effectId)
{
    m_fragmentShader = kCropFragmentShader;
    AddProperty(AePropPoint2, sizeof m_offset, m_offset);
    AddProperty(AePropPoint2, sizeof m_scale, m_scale);
    AddUniform("uOffset", &m_uOffset);
    AddUniform("uScale", &m_uScale);
}

void AeCropEffect::BindInputTexture(uint32_t texture, uint32_t secondTexture)
{
    AeBaseEffectGL::BindInputTexture(texture, secondTexture);
    glUniform2f(m_uOffset, m_offset[0], m_offset[1]);
    glUniform2f(m_uScale, m_scale[0], m_scale[1]);
}

} // namespace AE_TL
