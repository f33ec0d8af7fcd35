/*
 * Swaps red and blue with a .bgra swizzle in the fragment shader, leaving green and alpha in
 * place; the rest of the drawing is the base class's.
 */
#include "effects/AeBGRAEffect.h"

namespace AE_TL {

namespace {

const char *const kBGRAFragmentShader
    = "precision highp float;\n"
      "varying highp vec2 vTextureCoord;\n"
      "uniform sampler2D uTexture;\n"
      "void main()\n"
      "{\n"
      "    gl_FragColor = texture2D(uTexture, vTextureCoord).bgra;\n"
      "}\n";

} // namespace

AeBGRAEffect::AeBGRAEffect(const std::string &effectId)
    : AeBaseEffectGL(effectId)
{
    m_fragmentShader = kBGRAFragmentShader;
}

} // namespace AE_TL
