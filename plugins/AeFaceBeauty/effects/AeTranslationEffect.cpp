/*
 * Reveals or hides the input pixel by pixel, in the order set by the brightness of a second
 * texture. Binding puts that map on unit 1 beside the input and turns the direction into a weight
 * pair, so one shader serves both directions; unbinding releases unit 1 before the base cleans up.
 */
#include "effects/AeTranslationEffect.h"

#include "engine/AeGLUtils.h"

namespace AE_TL {

namespace {

// With progress 0.6 and a map value of 0.5, a is 0.1 * 5 = 0.5. The dot product yields a for the
// pair (0, 1) and 1 - a for (1, -1), and scales colour and alpha alike.
const char *const kWipeFragmentShader
    = "precision highp float;\n"
      "varying highp vec2 vTextureCoord;\n"
      "uniform sampler2D uTexture;\n"
      "uniform sampler2D uTextureAlpha;\n"
      "uniform vec2 uBlendType;\n"
      "uniform float uAlpha;\n"
      "void main()\n"
      "{\n"
      "    float m = texture2D(uTextureAlpha, vTextureCoord).r;\n"
      "    float a = clamp((uAlpha - m) * 5.0, 0.0, 1.0);\n"
      "    gl_FragColor = texture2D(uTexture, vTextureCoord) * dot(uBlendType, vec2(1.0, a));\n"
      "}\n";

} // namespace

AeTranslationEffect::AeTranslationEffect(const std::string &effectId)
    : AeBaseEffectGL(effectId)
{
    m_fragmentShader = kWipeFragmentShader;
    AddProperty(AePropInt, sizeof m_direction, &m_direction);
    AddProperty(AePropInt, sizeof m_map, &m_map);
    AddProperty(AePropFloat, sizeof m_progress, &m_progress);
    AddUniform("uTextureAlpha", &m_uTextureAlpha);
    AddUniform("uBlendType", &m_uBlendType);
    AddUniform("uAlpha", &m_uAlpha);
}

void AeTranslationEffect::BindInputTexture(uint32_t texture, uint32_t secondTexture)
{
    AeBaseEffectGL::BindInputTexture(texture, secondTexture);
    const GLuint map = static_cast<GLuint>(m_map);
    // The default -1 becomes a huge unsigned number, which must not be bound; a value that is no
    // texture name is replaced by 0.
    bindTextureToUnit(1, isTextureName(map) ? map : 0, m_uTextureAlpha);
    if (m_direction == 2) {
        glUniform2f(m_uBlendType, 1.0f, -1.0f);
    } else {
        glUniform2f(m_uBlendType, 0.0f, 1.0f);
    }
    glUniform1f(m_uAlpha, m_progress);
    glActiveTexture(GL_TEXTURE0);
}

void AeTranslationEffect::UnbindInputTexture()
{
    unbindTextureUnit(1);
    AeBaseEffectGL::UnbindInputTexture();
}

} // namespace AE_TL
