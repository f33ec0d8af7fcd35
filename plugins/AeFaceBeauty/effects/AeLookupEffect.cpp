/*
 * Maps colours through a table picture whose tiles are slices along blue, with red and green as
 * the position inside a tile. The constructor fixes the layout from the effect id, and one shader
 * serves both table sizes through uLayout. BindInputTexture puts the table on texture unit 1
 * beside the input, and UnbindInputTexture clears that unit again.
 */
#include "effects/AeLookupEffect.h"

namespace AE_TL {

namespace {

constexpr const char *kGuidLookup = "287FCB82-F678-4869-9568-8A6016F8EAF5";

// uLayout: (levels, tiles per row, offset base, offset scale).
const char *const kLookupFragmentShader
    = "precision highp float;\n"
      "varying highp vec2 vTextureCoord;\n"
      "uniform sampler2D uTexture;\n"
      "uniform sampler2D uMapTexture;\n"
      "uniform float uAlpha;\n"
      "uniform vec4 uLayout;\n"
      "vec2 tilePosition(float tile, vec2 offset)\n"
      "{\n"
      "    float row = floor(tile / uLayout.y);\n"
      "    float column = tile - uLayout.y * row;\n"
      "    return vec2(column, row) / uLayout.y + offset;\n"
      "}\n"
      "void main()\n"
      "{\n"
      "    vec4 c = texture2D(uTexture, vTextureCoord);\n"
      "    float blue = c.b * (uLayout.x - 1.0);\n"
      "    vec2 offset = vec2(uLayout.z) + uLayout.w * c.rg;\n"
      "    vec4 d1 = texture2D(uMapTexture, tilePosition(floor(blue), offset));\n"
      "    vec4 d2 = texture2D(uMapTexture, tilePosition(ceil(blue), offset));\n"
      "    vec4 d = mix(d1, d2, fract(blue));\n"
      "    gl_FragColor = vec4(mix(c.rgb, d.rgb, uAlpha), c.a);\n"
      "}\n";

} // namespace

AeLookupLayout lookupLayout(const std::string &effectId)
{
    // The id must match exactly, letter case included. The large picture is 512 texels wide: 0.5 /
    // 512 and 63 / 512 are the last two values; the small one is 64 wide, with 0.5 / 64 and 15 /
    // 64. The half texel keeps filtering from reaching into a neighbouring tile.
    if (effectId == kGuidLookup) {
        return { 64.0f, 8.0f, 0.0009765625f, 0.123046875f };
    }
    return { 16.0f, 4.0f, 0.0078125f, 0.234375f };
}

AeLookupEffect::AeLookupEffect(const std::string &effectId)
    : AeBaseEffectGL(effectId)
    , m_layout(lookupLayout(effectId))
{
    m_fragmentShader = kLookupFragmentShader;
    AddProperty(AePropFloat, sizeof m_strength, &m_strength);
    AddProperty(AePropInt, sizeof m_table, &m_table);
    AddUniform("uMapTexture", &m_uMapTexture);
    AddUniform("uAlpha", &m_uAlpha);
    AddUniform("uLayout", &m_uLayout);
}

void AeLookupEffect::BindInputTexture(uint32_t texture, uint32_t secondTexture)
{
    AeBaseEffectGL::BindInputTexture(texture, secondTexture);
    glUniform4f(m_uLayout, m_layout.levels, m_layout.tilesPerRow, m_layout.offsetBase,
                m_layout.offsetScale);
    glActiveTexture(GL_TEXTURE1);
    // An alpha of 0 makes the shader's mix return the input colour, whatever the unbound unit
    // yields.
    if (m_table == -1) {
        glBindTexture(GL_TEXTURE_2D, 0);
        glUniform1f(m_uAlpha, 0.0f);
    } else {
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(m_table));
        glUniform1i(m_uMapTexture, 1);
        glUniform1f(m_uAlpha, m_strength);
    }
    glUniform1i(m_uMapTexture, 1);
    // Unit 0 is made active again so that later texture calls do not hit the table's unit.
    glActiveTexture(GL_TEXTURE0);
}

void AeLookupEffect::UnbindInputTexture()
{
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    AeBaseEffectGL::UnbindInputTexture();
}

} // namespace AE_TL
