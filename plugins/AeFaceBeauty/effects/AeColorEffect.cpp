#include "effects/AeColorEffect.h"

#include <new>

namespace AE_TL {

namespace {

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
}

AeEffectInterface *AeColorEffect::Create(const std::string &effectId)
{
    return new (std::nothrow) AeColorEffect(effectId);
}

bool AeColorEffect::InitializeGL(bool isOES, int width, int height)
{
    if (!AeBaseEffectGL::InitializeGL(isOES, width, height)) {
        return false;
    }
    m_uColor = glGetUniformLocation(m_program, "uColor");
    return true;
}

void AeColorEffect::BindInputTexture(uint32_t texture, uint32_t secondTexture)
{
    AeBaseEffectGL::BindInputTexture(texture, secondTexture);
    glUniform4fv(m_uColor, 1, m_color);
}

} // namespace AE_TL
