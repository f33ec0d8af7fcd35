/*
 * Shifts the colour channels, then changes contrast on the HSV value, then applies saturation as a
 * matrix. The properties are kept in their neutral-at-0.5 form and converted to shader units at
 * every bind, so the shader never sees the raw values. The matrix is computed on the CPU once per
 * bind instead of per pixel.
 */
#include "effects/AeColorAdjustEffect.h"

#include "effects/AeColourShaderText.h"

#include <string>

namespace AE_TL {

namespace {

const char *const kColorAdjustHead = "precision highp float;\n"
                                     "varying highp vec2 vTextureCoord;\n"
                                     "uniform sampler2D uTexture;\n"
                                     "uniform vec3 uColor;\n"
                                     "uniform float uContrast;\n"
                                     "uniform mat3 uSatMatrix;\n";

// Below 1 the contrast scales the value toward black; from 1 up it spreads it around 0.5. A value
// of 0.8 becomes 0.4 at contrast 0.5 and 0.95 at 1.5, and both branches leave it unchanged at 1.
// The vector stands left of uSatMatrix, so each result channel is its dot product with one column;
// swapping the operands would use the transpose.
const char *const kColorAdjustMain = "void main()\n"
                                     "{\n"
                                     "    vec4 c = texture2D(uTexture, vTextureCoord);\n"
                                     "    vec3 hsv = rgbToHsv(clamp(c.rgb + uColor, 0.0, 1.0));\n"
                                     "    if (uContrast < 1.0) {\n"
                                     "        hsv.z = hsv.z * uContrast;\n"
                                     "    } else {\n"
                                     "        hsv.z = (hsv.z - 0.5) * uContrast + 0.5;\n"
                                     "    }\n"
                                     "    hsv.z = clamp(hsv.z, 0.0, 1.0);\n"
                                     "    vec3 rgb = hsvToRgb(hsv) * uSatMatrix;\n"
                                     "    gl_FragColor = vec4(clamp(rgb, 0.0, 1.0), c.a);\n"
                                     "}\n";

} // namespace

void colorAdjustSaturationMatrix(float s, float out[9])
{
    // Each run of three holds the red, green and blue weights for one output channel and sums to
    // 1, so greys keep their value for any s. At s = 0 this is the identity; at s = -1 every run
    // is 0.299, 0.587, 0.114, which gives pure luma.
    const float columns[9]
        = { 1.0f + 0.701f * s, -0.587f * s, -0.114f * s, -0.299f * s,      1.0f + 0.413f * s,
            -0.114f * s,       -0.299f * s, -0.587f * s, 1.0f + 0.886f * s };
    for (int i = 0; i < 9; ++i) {
        out[i] = columns[i];
    }
}

AeColorAdjustEffect::AeColorAdjustEffect(const std::string &effectId)
    : AeBaseEffectGL(effectId)
{
    // The conversions sit between the head and main because GLSL needs functions declared before
    // their use.
    m_fragmentShader = std::string(kColorAdjustHead) + kAeColourConversions + kColorAdjustMain;
    AddProperty(AePropFloat, sizeof m_red, &m_red);
    AddProperty(AePropFloat, sizeof m_green, &m_green);
    AddProperty(AePropFloat, sizeof m_blue, &m_blue);
    AddProperty(AePropFloat, sizeof m_contrast, &m_contrast);
    AddProperty(AePropFloat, sizeof m_saturation, &m_saturation);
    AddUniform("uColor", &m_uColor);
    AddUniform("uContrast", &m_uContrast);
    AddUniform("uSatMatrix", &m_uSatMatrix);
}

void AeColorAdjustEffect::BindInputTexture(uint32_t texture, uint32_t secondTexture)
{
    AeBaseEffectGL::BindInputTexture(texture, secondTexture);
    glUniform3f(m_uColor, (m_red - 0.5f) * 2.0f, (m_green - 0.5f) * 2.0f, (m_blue - 0.5f) * 2.0f);
    // Maps 0, 0.5 and 1 to contrast 0, 1 and 2, whereas the channel offsets above run from -1 to
    // 1.
    glUniform1f(m_uContrast, (m_contrast - 0.5f) * 2.0f + 1.0f);
    float matrix[9];
    colorAdjustSaturationMatrix((m_saturation - 0.5f) * 2.0f, matrix);
    // The array is already in column order, and OpenGL ES 2.0 accepts only GL_FALSE for the
    // transpose argument.
    glUniformMatrix3fv(m_uSatMatrix, 1, GL_FALSE, matrix);
}

} // namespace AE_TL
