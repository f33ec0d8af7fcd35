/*
 * Mixes three pictures in one pass, weighted pixel by pixel by the channels of a map. The
 * constructor gives the base class the shader, two integer properties that hold texture names, and
 * two uniform slots. BindInputTexture lets the base class bind the input, then puts the pictures
 * on units 1 and 2, and UnbindInputTexture clears those units before the base class undoes its own
 * binding.
 */
#include "effects/Ae3ColorEffect.h"

#include "engine/AeGLUtils.h"

namespace AE_TL {

namespace {

// A map pixel of (1, 0, 0) shows the input alone and (0, 0, 1) the second picture alone. The
// weights are not normalised, so a white map adds all three terms.
const char *const kThreePictureFragmentShader
    = "precision highp float;\n"
      "varying highp vec2 vTextureCoord;\n"
      "uniform sampler2D uTexture;\n"
      "uniform sampler2D uTexture2;\n"
      "uniform sampler2D uTexture3;\n"
      "void main()\n"
      "{\n"
      "    vec4 b = texture2D(uTexture, vTextureCoord);\n"
      "    vec4 d = texture2D(uTexture2, vTextureCoord);\n"
      "    vec4 m = texture2D(uTexture3, vTextureCoord);\n"
      "    float g = dot(d.rgb, vec3(0.2125, 0.7154, 0.0721));\n"
      "    gl_FragColor = b * m.r + vec4(g, g, g, d.a) * m.g + d * m.b;\n"
      "}\n";

// The property is signed: its default of -1 turns into 0xFFFFFFFF in the cast. A value that
// isTextureName turns down is bound as 0.
GLuint textureOrNone(int32_t property)
{
    const GLuint texture = static_cast<GLuint>(property);
    return isTextureName(texture) ? texture : 0;
}

} // namespace

Ae3ColorEffect::Ae3ColorEffect(const std::string &effectId)
    : AeBaseEffectGL(effectId)
{
    m_fragmentShader = kThreePictureFragmentShader;
    AddProperty(AePropInt, sizeof m_picture, &m_picture);
    AddProperty(AePropInt, sizeof m_map, &m_map);
    AddUniform("uTexture2", &m_uTexture2);
    AddUniform("uTexture3", &m_uTexture3);
}

void Ae3ColorEffect::BindInputTexture(uint32_t texture, uint32_t secondTexture)
{
    AeBaseEffectGL::BindInputTexture(texture, secondTexture);
    bindTextureToUnit(1, textureOrNone(m_picture), m_uTexture2);
    bindTextureToUnit(2, textureOrNone(m_map), m_uTexture3);
    glActiveTexture(GL_TEXTURE0);
}

void Ae3ColorEffect::UnbindInputTexture()
{
    unbindTextureUnit(2);
    unbindTextureUnit(1);
    AeBaseEffectGL::UnbindInputTexture();
}

} // namespace AE_TL
