/*
 * Shifts each sample of the input by an amount read from a second texture, the map. Each bind puts
 * the map on texture unit 1, turns the pixel amounts into texture-coordinate steps and picks one
 * weight vector per axis; the shader takes the dot product of map texel and weights as the share
 * of the step to apply.
 */
#include "effects/AeDisplacementEffect.h"

#include "engine/AeGLUtils.h"

namespace AE_TL {

namespace {

const char *const kDisplacementFragmentShader
    = "precision highp float;\n"
      "varying highp vec2 vTextureCoord;\n"
      "uniform sampler2D uTexture;\n"
      "uniform sampler2D uTexture2;\n"
      "uniform vec2 uStep;\n"
      "uniform vec4 uDisplaceX;\n"
      "uniform vec4 uDisplaceY;\n"
      "void main()\n"
      "{\n"
      "    vec4 m = texture2D(uTexture2, vTextureCoord);\n"
      "    vec2 shift = uStep * vec2(dot(m, uDisplaceX), dot(m, uDisplaceY));\n"
      "    gl_FragColor = texture2D(uTexture, vTextureCoord + shift);\n"
      "}\n";

// The map channel that a channel number reads; null for a number that names none.
const float *channelVector(int32_t channel)
{
    // The luma weights in the last row add up to 1, so a white map texel moves by the full amount
    // there too.
    static const float kChannels[5][4] = {
        { 1.0f, 0.0f, 0.0f, 0.0f }, { 0.0f, 1.0f, 0.0f, 0.0f },          { 0.0f, 0.0f, 1.0f, 0.0f },
        { 0.0f, 0.0f, 0.0f, 1.0f }, { 0.2125f, 0.7154f, 0.0721f, 0.0f },
    };
    return channel >= 1 && channel <= 5 ? kChannels[channel - 1] : nullptr;
}

} // namespace

AeDisplacementEffect::AeDisplacementEffect(const std::string &effectId)
    : AeBaseEffectGL(effectId)
{
    m_fragmentShader = kDisplacementFragmentShader;
    AddProperty(AePropInt, sizeof m_map, &m_map);
    AddProperty(AePropInt, sizeof m_channelX, &m_channelX);
    AddProperty(AePropFloat, sizeof m_amountX, &m_amountX);
    AddProperty(AePropInt, sizeof m_channelY, &m_channelY);
    AddProperty(AePropFloat, sizeof m_amountY, &m_amountY);
    AddUniform("uTexture2", &m_uTexture2);
    AddUniform("uStep", &m_uStep);
    AddUniform("uDisplaceX", &m_uDisplaceX);
    AddUniform("uDisplaceY", &m_uDisplaceY);
}

void AeDisplacementEffect::BindInputTexture(uint32_t texture, uint32_t secondTexture)
{
    AeBaseEffectGL::BindInputTexture(texture, secondTexture);
    const GLuint map = static_cast<GLuint>(m_map);
    const bool mapped = isTextureName(map);
    bindTextureToUnit(1, mapped ? map : 0, m_uTexture2);
    // An unbound unit reads as opaque black: its alpha would move every pixel.
    if (mapped && m_width > 0 && m_height > 0) {
        // Pixels become texture coordinates: an amount of 10 on a 1000 pixel wide frame is a step
        // of 0.01, and a map value of 0.5 then samples 5 pixels away.
        glUniform2f(m_uStep, m_amountX / static_cast<float>(m_width),
                    m_amountY / static_cast<float>(m_height));
    } else {
        glUniform2f(m_uStep, 0.0f, 0.0f);
    }
    // Skipping the upload keeps the uniform's last value, which is zero in a freshly linked
    // program.
    if (const float *x = channelVector(m_channelX)) {
        glUniform4fv(m_uDisplaceX, 1, x);
    }
    if (const float *y = channelVector(m_channelY)) {
        glUniform4fv(m_uDisplaceY, 1, y);
    }
    // Unit 0 is made current again so that later texture calls do not land on the map's unit.
    glActiveTexture(GL_TEXTURE0);
}

void AeDisplacementEffect::UnbindInputTexture()
{
    // Releases the unit this class added before the base class undoes its own binding.
    unbindTextureUnit(1);
    AeBaseEffectGL::UnbindInputTexture();
}

} // namespace AE_TL
