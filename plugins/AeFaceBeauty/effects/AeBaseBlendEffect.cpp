/*
 * Builds the fragment shader of one blend mode from three pieces: shared helpers, the blendPair
 * body of the row whose GUID matches, and a main that calls it. The constructor chooses the row
 * once. At draw time BindInputTexture puts the overlay on unit 1 and sets uOverlay, the flag by
 * which main either blends or returns the base. A further mode that needs no new uniform takes
 * just another row in kRows.
 */
#include "effects/AeBaseBlendEffect.h"

#include "effects/AeEffectGuids.h"
#include "engine/AeGLUtils.h"

#include <string>

namespace AE_TL {

namespace {

// Declarations, the non-separable helpers (luminosity 0.3 r + 0.59 g + 0.11 b; a colour
// pushed out of 0..1 is pulled back towards its luminosity; saturation max - min) and the
// overlay / hard light pair, which differ only in the channel test.
const char *const kBlendPrelude
    = "precision highp float;\n"
      "varying highp vec2 vTextureCoord;\n"
      "uniform sampler2D uTexture;\n"
      "uniform sampler2D uTexture2;\n"
      "uniform float uOverlay;\n"
      "float lum(vec3 c)\n"
      "{\n"
      "    return dot(c, vec3(0.3, 0.59, 0.11));\n"
      "}\n"
      "vec3 clipColor(vec3 c)\n"
      "{\n"
      "    float l = lum(c);\n"
      "    float n = min(min(c.r, c.g), c.b);\n"
      "    float x = max(max(c.r, c.g), c.b);\n"
      "    if (n < 0.0) {\n"
      "        c = l + (c - l) * l / (l - n);\n"
      "    }\n"
      "    if (x > 1.0) {\n"
      "        c = l + (c - l) * (1.0 - l) / (x - l);\n"
      "    }\n"
      "    return c;\n"
      "}\n"
      "vec3 setLum(vec3 c, float l)\n"
      "{\n"
      "    return clipColor(c + (l - lum(c)));\n"
      "}\n"
      "float sat(vec3 c)\n"
      "{\n"
      "    return max(max(c.r, c.g), c.b) - min(min(c.r, c.g), c.b);\n"
      "}\n"
      "vec3 setSat(vec3 c, float s)\n"
      "{\n"
      "    float mx = max(max(c.r, c.g), c.b);\n"
      "    float mn = min(min(c.r, c.g), c.b);\n"
      "    if (mx > mn) {\n"
      "        return (c - mn) * s / (mx - mn);\n"
      "    }\n"
      "    return vec3(0.0);\n"
      "}\n"
      "vec4 overlayPair(vec4 b, vec4 o, vec3 lowSide)\n"
      "{\n"
      "    vec3 rest = o.rgb * (1.0 - b.a) + b.rgb * (1.0 - o.a);\n"
      "    vec3 low = 2.0 * o.rgb * b.rgb + rest;\n"
      "    vec3 high = o.a * b.a - 2.0 * (b.a - b.rgb) * (o.a - o.rgb) + rest;\n"
      "    return vec4(mix(high, low, lowSide), b.a + o.a - b.a * o.a);\n"
      "}\n";

// uOverlay is set to 0 or 1, and testing against 0.5 tells them apart without an exact float
// comparison. The early return comes before uTexture2 is sampled.
const char *const kBlendMain = "void main()\n"
                               "{\n"
                               "    vec4 b = texture2D(uTexture, vTextureCoord);\n"
                               "    if (uOverlay < 0.5) {\n"
                               "        gl_FragColor = b;\n"
                               "        return;\n"
                               "    }\n"
                               "    gl_FragColor = blendPair(b, texture2D(uTexture2, "
                               "vTextureCoord));\n"
                               "}\n";

// One mode: the GUID that selects it and the statements that compute it. The constructor adds the
// signature and the braces, so a body holds neither.
struct BlendRow
{
    const char *guid;
    // The body of vec4 blendPair(vec4 b, vec4 o): b the base, o the overlay.
    const char *body;
};

const BlendRow kRows[] = {
    { kGuidMultiplyBlend, "    return o * b + o * (1.0 - b.a) + b * (1.0 - o.a);\n" },
    { kGuidScreenBlend, "    return 1.0 - (1.0 - o) * (1.0 - b);\n" },
    { kGuidOverlayBlend,
      "    return overlayPair(b, o, vec3(lessThan(2.0 * b.rgb, vec3(b.a))));\n" },
    { kGuidDarkenBlend,
      "    vec3 rgb = min(o.rgb * b.a, b.rgb * o.a) + o.rgb * (1.0 - b.a) + b.rgb * (1.0 - "
      "o.a);\n"
      "    return vec4(rgb, b.a + o.a - b.a * o.a);\n" },
    { kGuidLightenBlend, "    return max(b, o);\n" },
    { kGuidColorDodgeBlend,
      "    float p = o.a * b.a;\n"
      "    vec3 r = o.rgb * (1.0 - b.a) + b.rgb * (1.0 - o.a);\n"
      "    vec3 k = clamp(o.rgb / clamp(o.a, 0.01, 1.0), 0.0, 0.99);\n"
      "    vec3 second = b.rgb * o.a / (1.0 - k) + r;\n"
      "    vec3 useSecond = vec3(greaterThanEqual(vec3(p), o.rgb * b.a + b.rgb * o.a));\n"
      "    return vec4(mix(p + r, second, useSecond), b.a + o.a - b.a * o.a);\n" },
    // Where there is no overlay the base stays as it is, as in every other row (the
    // quotient alone would burn it to black).  An overlay channel of 0 burns to 0, except
    // where the base is already 1 (0 / 0).
    { kGuidColorBurnBlend,
      "    if (o.a <= 0.0) {\n"
      "        return b;\n"
      "    }\n"
      "    return 1.0 - (1.0 - b) / max(o, 1e-6);\n" },
    { kGuidHardLightBlend,
      "    return overlayPair(b, o, vec3(lessThan(2.0 * o.rgb, vec3(o.a))));\n" },
    { kGuidSoftLightBlend,
      "    float d = b.a > 0.0 ? b.a : 1.0;\n"
      "    vec4 q = b / d;\n"
      "    return b * (o.a * q + 2.0 * o * (1.0 - q)) + o * (1.0 - b.a) + b * (1.0 - o.a);\n" },
    { kGuidDifferenceBlend,
      "    if (o.a > 0.0) {\n"
      "        return mix(b, vec4(abs(o.rgb / o.a - b.rgb), b.a), o.a);\n"
      "    }\n"
      "    return b;\n" },
    { kGuidExclusionBlend,
      "    vec3 rgb = o.rgb * b.a + b.rgb * o.a - 2.0 * o.rgb * b.rgb + o.rgb * (1.0 - b.a)\n"
      "        + b.rgb * (1.0 - o.a);\n"
      "    return vec4(rgb, b.a);\n" },
    { kGuidHueBlend,
      "    vec3 c = setLum(setSat(o.rgb, sat(b.rgb)), lum(b.rgb));\n"
      "    return vec4(b.rgb * (1.0 - o.a) + c * o.a, b.a);\n" },
    { kGuidSaturationBlend,
      "    vec3 c = setLum(setSat(b.rgb, sat(o.rgb)), lum(b.rgb));\n"
      "    return vec4(b.rgb * (1.0 - o.a) + c * o.a, b.a);\n" },
    { kGuidColorBlend,
      "    vec3 c = setLum(o.rgb, lum(b.rgb));\n"
      "    return vec4(b.rgb * (1.0 - o.a) + c * o.a, b.a);\n" },
    { kGuidLuminosityBlend,
      "    vec3 c = setLum(b.rgb, lum(o.rgb));\n"
      "    return vec4(b.rgb * (1.0 - o.a) + c * o.a, b.a);\n" },
    { kGuidExtraBlend,
      "    vec4 s = 1.0 - (1.0 - o) * (1.0 - b);\n"
      "    return mix(s, o, o.a);\n" },
};

} // namespace

// The mode is fixed for the life of the object, because the shader text is put together here from
// effectId; another mode needs another effect object.
AeBaseBlendEffect::AeBaseBlendEffect(const std::string &effectId)
    : AeBaseEffectGL(effectId)
{
    for (const BlendRow &row : kRows) {
        // The GUID is compared by content and must match exactly, including the case of its
        // letters.
        if (effectId == row.guid) {
            // The order matters, since GLSL wants a function declared before its use: the body may
            // call helpers from the prelude, and main calls blendPair.
            m_fragmentShader = std::string(kBlendPrelude) + "vec4 blendPair(vec4 b, vec4 o)\n{\n"
                + row.body + "}\n" + kBlendMain;
            break;
        }
    }
    // Registered whether or not a row matched. A uniform that the program lacks has location -1,
    // and glUniform1f ignores that location.
    AddUniform("uTexture2", &m_uTexture2);
    AddUniform("uOverlay", &m_uOverlay);
}

void AeBaseBlendEffect::BindInputTexture(uint32_t texture, uint32_t secondTexture)
{
    AeBaseEffectGL::BindInputTexture(texture, secondTexture);
    // Texture and flag are derived from this one test, so the shader never blends with a unit that
    // was given 0.
    const bool overlay = isTextureName(secondTexture);
    bindTextureToUnit(1, overlay ? secondTexture : 0, m_uTexture2);
    // glUniform1f writes to the program in use, so this effect's program must be current at this
    // point.
    glUniform1f(m_uOverlay, overlay ? 1.0f : 0.0f);
    // Selects unit 0 again, so that later texture calls do not act on the overlay's unit.
    glActiveTexture(GL_TEXTURE0);
}

void AeBaseBlendEffect::UnbindInputTexture()
{
    // Clears the overlay's unit first and then lets the base class undo its part, the reverse of
    // the binding order.
    unbindTextureUnit(1);
    AeBaseEffectGL::UnbindInputTexture();
}

} // namespace AE_TL
