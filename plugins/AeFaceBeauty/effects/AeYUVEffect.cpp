/*
 * Converts a Y plane plus chroma planes to opaque RGB with a 3x3 matrix. The effect id decides
 * once, in the constructor, between the three-plane and two-plane shader, and that choice also
 * governs the property list and the texture units used. Unit 0 carries Y through the base class,
 * unit 1 carries U or UV, and unit 2 carries V.
 */
#include "effects/AeYUVEffect.h"

#include "effects/AeEffectGuids.h"
#include "engine/AeGLUtils.h"

namespace AE_TL {

namespace {

// Subtracting 0.5 centres the chroma samples: a stored 0.5 means no colour and contributes nothing
// to the matrix product.
const char *const kThreePlaneShader
    = "precision highp float;\n"
      "varying highp vec2 vTextureCoord;\n"
      "uniform sampler2D uTexture;\n"
      "uniform sampler2D uTextureU;\n"
      "uniform sampler2D uTextureV;\n"
      "uniform mat3 uYUVMatrix;\n"
      "uniform float uOffset;\n"
      "void main()\n"
      "{\n"
      "    vec3 yuv = vec3(texture2D(uTexture, vTextureCoord).r - uOffset,\n"
      "                    texture2D(uTextureU, vTextureCoord).r - 0.5,\n"
      "                    texture2D(uTextureV, vTextureCoord).r - 0.5);\n"
      "    gl_FragColor = vec4(uYUVMatrix * yuv, 1.0);\n"
      "}\n";

const char *const kTwoPlaneShader
    = "precision highp float;\n"
      "varying highp vec2 vTextureCoord;\n"
      "uniform sampler2D uTexture;\n"
      "uniform sampler2D uTextureUV;\n"
      "uniform mat3 uYUVMatrix;\n"
      "uniform float uOffset;\n"
      "void main()\n"
      "{\n"
      "    vec4 uv = texture2D(uTextureUV, vTextureCoord);\n"
      "    vec3 yuv = vec3(texture2D(uTexture, vTextureCoord).r - uOffset, uv.r - 0.5,\n"
      "                    uv.a - 0.5);\n"
      "    gl_FragColor = vec4(uYUVMatrix * yuv, 1.0);\n"
      "}\n";

void bindPlane(int unit, int32_t name, GLint sampler)
{
    // The unset value -1 turns into 4294967295 here, so the name is checked before it is bound.
    const GLuint texture = static_cast<GLuint>(name);
    bindTextureToUnit(unit, isTextureName(texture) ? texture : 0, sampler);
}

} // namespace

AeYUVEffect::AeYUVEffect(const std::string &effectId)
    : AeBaseEffectGL(effectId)
    , m_threePlanes(effectId == kGuidYuv)
{
    m_fragmentShader = m_threePlanes ? kThreePlaneShader : kTwoPlaneShader;
    AddProperty(AePropInt, sizeof m_colourSpace, &m_colourSpace);
    AddProperty(AePropInt, sizeof m_planeU, &m_planeU);
    // V is property 3 and exists only in the three-plane form; the two-plane form ends at index 2.
    if (m_threePlanes) {
        AddProperty(AePropInt, sizeof m_planeV, &m_planeV);
    }
    AddUniform(m_threePlanes ? "uTextureU" : "uTextureUV", &m_uTextureU);
    AddUniform("uTextureV", &m_uTextureV);
    AddUniform("uYUVMatrix", &m_uYUVMatrix);
    AddUniform("uOffset", &m_uOffset);
}

void AeYUVEffect::BindInputTexture(uint32_t texture, uint32_t secondTexture)
{
    AeBaseEffectGL::BindInputTexture(texture, secondTexture);
    bindPlane(1, m_planeU, m_uTextureU);
    if (m_threePlanes) {
        bindPlane(2, m_planeV, m_uTextureV);
    }
    glUniformMatrix3fv(m_uYUVMatrix, 1, GL_FALSE, getYUVMatrix(m_colourSpace));
    // With colour space 1 a Y sample of 0.0625 becomes 0 before the matrix; other values leave Y
    // as sampled.
    glUniform1f(m_uOffset, m_colourSpace == 1 ? 0.0625f : 0.0f);
}

void AeYUVEffect::UnbindInputTexture()
{
    if (m_threePlanes) {
        unbindTextureUnit(2);
    }
    unbindTextureUnit(1);
    // The base call comes last and leaves unit 0 active.
    AeBaseEffectGL::UnbindInputTexture();
}

} // namespace AE_TL
