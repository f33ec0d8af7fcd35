/*
 * Computes one weighted sum of red, green and blue in a fragment shader and writes it to all three
 * channels; the base class does the drawing.
 */
#include "effects/AeGrayEffect.h"

namespace AE_TL {

namespace {

// The weights add up to 1, so white and greys keep their level, while pure green becomes 0.7154.
const char *const kGrayFragmentShader = "precision highp float;\n"
                                        "varying highp vec2 vTextureCoord;\n"
                                        "uniform sampler2D uTexture;\n"
                                        "void main()\n"
                                        "{\n"
                                        "    vec4 c = texture2D(uTexture, vTextureCoord);\n"
                                        "    float l = dot(c.rgb, vec3(0.2125, 0.7154, 0.0721));\n"
                                        "    gl_FragColor = vec4(l, l, l, c.a);\n"
                                        "}\n";

} // namespace

AeGrayEffect::AeGrayEffect(const std::string &effectId)
    : AeBaseEffectGL(effectId)
{
    m_fragmentShader = kGrayFragmentShader;
}

} // namespace AE_TL
