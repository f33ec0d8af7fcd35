#include "effects/AeCropEffect.h"

#include <new>

namespace AE_TL {

namespace {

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
}

AeEffectInterface *AeCropEffect::Create(const std::string &effectId)
{
    return new (std::nothrow) AeCropEffect(effectId);
}

bool AeCropEffect::InitializeGL(bool isOES, int width, int height)
{
    if (!AeBaseEffectGL::InitializeGL(isOES, width, height)) {
        return false;
    }
    m_uOffset = glGetUniformLocation(m_program, "uOffset");
    m_uScale = glGetUniformLocation(m_program, "uScale");
    return true;
}

void AeCropEffect::BindInputTexture(uint32_t texture, uint32_t secondTexture)
{
    AeBaseEffectGL::BindInputTexture(texture, secondTexture);
    glUniform2f(m_uOffset, m_offset[0], m_offset[1]);
    glUniform2f(m_uScale, m_scale[0], m_scale[1]);
}

} // namespace AE_TL
