/*
 * Grades colours through two tables in a row: first a strip of 16 tiles, then a picture of 8 x 8
 * tiles that takes the strip's result as its input. BindInputTexture places the tables on texture
 * units 1 and 2 and sets an alpha of 0 for a table that is not in use, which turns its stage into
 * a pass-through. Both stages share one strength, and the output is opaque whatever the input's
 * alpha.
 */
#include "effects/AeLookupEffectDual.h"

namespace AE_TL {

namespace {

// In the strip, a blue of 0.5 gives z = 7.6, so tiles 7 and 8 are mixed with weight 0.6. At blue
// 1, z is 15.1 and both tiles are held at 15, which keeps the lookup inside the picture.
const char *const kDualFragmentShader
    = "precision highp float;\n"
      "varying highp vec2 vTextureCoord;\n"
      "uniform sampler2D uTexture;\n"
      "uniform sampler2D uMapTexture;\n"
      "uniform sampler2D uMapTexture2;\n"
      "uniform float uAlpha;\n"
      "uniform float uStripAlpha;\n"
      "vec2 tilePosition(float tile, vec3 c)\n"
      "{\n"
      "    float row = floor(tile / 8.0);\n"
      "    float column = tile - 8.0 * row;\n"
      "    return vec2(column, row) / 8.0 + 0.5 / 512.0 + (0.125 - 1.0 / 512.0) * c.rg;\n"
      "}\n"
      "void main()\n"
      "{\n"
      "    vec4 c = texture2D(uTexture, vTextureCoord);\n"
      "    vec2 st = c.rg * (15.0 / 16.0) + 0.5 / 16.0;\n"
      "    float z = c.b * 15.0 + 0.1;\n"
      "    float s0 = min(floor(z), 15.0);\n"
      "    float s1 = min(s0 + 1.0, 15.0);\n"
      "    vec4 strip = mix(texture2D(uMapTexture2, vec2((s0 + st.x) / 16.0, st.y)),\n"
      "                     texture2D(uMapTexture2, vec2((s1 + st.x) / 16.0, st.y)), z - s0);\n"
      "    vec3 C = c.rgb + (strip.rgb - c.rgb) * uStripAlpha;\n"
      "    float blue = C.b * 63.0;\n"
      "    vec4 d = mix(texture2D(uMapTexture, tilePosition(floor(blue), C)),\n"
      "                 texture2D(uMapTexture, tilePosition(ceil(blue), C)), fract(blue));\n"
      "    gl_FragColor = vec4(mix(C, d.rgb, uAlpha), 1.0);\n"
      "}\n";

} // namespace

AeLookupEffectDual::AeLookupEffectDual(const std::string &effectId)
    : AeBaseEffectGL(effectId)
{
    m_fragmentShader = kDualFragmentShader;
    AddProperty(AePropFloat, sizeof m_strength, &m_strength);
    AddProperty(AePropInt, sizeof m_tileTable, &m_tileTable);
    AddProperty(AePropInt, sizeof m_stripTable, &m_stripTable);
    AddUniform("uMapTexture", &m_uMapTexture);
    AddUniform("uMapTexture2", &m_uMapTexture2);
    AddUniform("uAlpha", &m_uAlpha);
    AddUniform("uStripAlpha", &m_uStripAlpha);
}

void AeLookupEffectDual::BindInputTexture(uint32_t texture, uint32_t secondTexture)
{
    AeBaseEffectGL::BindInputTexture(texture, secondTexture);
    const bool withTile = m_tileTable != -1;
    // The strip counts only together with the tile table; given alone, it is ignored and the
    // colours pass unchanged.
    const bool withStrip = withTile && m_stripTable != -1;
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, withTile ? static_cast<GLuint>(m_tileTable) : 0);
    glUniform1i(m_uMapTexture, 1);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, withStrip ? static_cast<GLuint>(m_stripTable) : 0);
    glUniform1i(m_uMapTexture2, 2);
    glActiveTexture(GL_TEXTURE0);
    glUniform1f(m_uAlpha, withTile ? m_strength : 0.0f);
    glUniform1f(m_uStripAlpha, withStrip ? m_strength : 0.0f);
}

void AeLookupEffectDual::UnbindInputTexture()
{
    // The table units are cleared in the reverse order of binding, before the base undoes its own
    // part.
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    AeBaseEffectGL::UnbindInputTexture();
}

} // namespace AE_TL
