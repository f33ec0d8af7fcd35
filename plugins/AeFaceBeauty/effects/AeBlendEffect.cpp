/*
 * Multiplies the input picture by an alpha computed from a second picture. The matte mode is
 * turned into two uniform vectors at every bind, so one shader serves all modes without branching.
 * The second picture occupies texture unit 1 between bind and unbind, while the base class handles
 * the input.
 */
#include "effects/AeBlendEffect.h"

#include "engine/AeGLUtils.h"

namespace AE_TL {

namespace {

// Alpha is uBlendType.x + uBlendType.y * dot(o, uFactor). It scales all four channels, so the
// colour fades together with its alpha.
const char *const kMatteFragmentShader
    = "precision highp float;\n"
      "varying highp vec2 vTextureCoord;\n"
      "uniform sampler2D uTexture;\n"
      "uniform sampler2D uTexture2;\n"
      "uniform vec4 uFactor;\n"
      "uniform vec2 uBlendType;\n"
      "void main()\n"
      "{\n"
      "    vec4 b = texture2D(uTexture, vTextureCoord);\n"
      "    vec4 o = texture2D(uTexture2, vTextureCoord);\n"
      "    float alpha = dot(uBlendType, vec2(1.0, dot(o, uFactor)));\n"
      "    gl_FragColor = b * alpha;\n"
      "}\n";

// Alpha 1 whatever the second picture holds.
const AeMatteUniforms kMatteKeepsInput = { { 0.0f, 0.0f, 0.0f, 0.0f }, { 1.0f, 0.0f } };

} // namespace

// An inverted mode is offset 1 with sign -1: in mode 2 a second-picture alpha of 0.25 gives 1 -
// 0.25 = 0.75. Unknown modes, and the initial 0, fall to the plain alpha case.
AeMatteUniforms matteUniforms(int matteMode)
{
    switch (matteMode) {
    case 2:
        return { { 0.0f, 0.0f, 0.0f, 1.0f }, { 1.0f, -1.0f } };
    case 3:
        return { { 0.299f, 0.587f, 0.114f, 0.0f }, { 0.0f, 1.0f } };
    case 4:
        return { { 0.299f, 0.587f, 0.114f, 0.0f }, { 1.0f, -1.0f } };
    default:
        return { { 0.0f, 0.0f, 0.0f, 1.0f }, { 0.0f, 1.0f } };
    }
}

AeBlendEffect::AeBlendEffect(const std::string &effectId)
    : AeBaseEffectGL(effectId)
{
    m_fragmentShader = kMatteFragmentShader;
    AddProperty(AePropInt, sizeof m_matteMode, &m_matteMode);
    AddUniform("uTexture2", &m_uTexture2);
    AddUniform("uFactor", &m_uFactor);
    AddUniform("uBlendType", &m_uBlendType);
}

void AeBlendEffect::BindInputTexture(uint32_t texture, uint32_t secondTexture)
{
    AeBaseEffectGL::BindInputTexture(texture, secondTexture);
    // Without a second picture the input is drawn unchanged (alpha 1): an unbound unit
    // would read as opaque black and hide the input in every mode but the alpha one.
    const bool matte = isTextureName(secondTexture);
    bindTextureToUnit(1, matte ? secondTexture : 0, m_uTexture2);
    const AeMatteUniforms u = matte ? matteUniforms(m_matteMode) : kMatteKeepsInput;
    glUniform4fv(m_uFactor, 1, u.factor);
    glUniform2fv(m_uBlendType, 1, u.blendType);
    // Texture calls act on the active unit, so unit 0 is selected again for the code that follows.
    glActiveTexture(GL_TEXTURE0);
}

void AeBlendEffect::UnbindInputTexture()
{
    // Unit 1 is emptied here because this class filled it; otherwise the second picture would stay
    // bound for later draws.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    AeBaseEffectGL::UnbindInputTexture();
}

} // namespace AE_TL
