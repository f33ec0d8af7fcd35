/*
 * Holds the GLSL of a smoothing effect that works in passes. The blur averages pixels along a
 * line, the difference shader measures how far a picture departs from its mean, and the final
 * shader uses both results to decide how strongly each pixel moves towards the mean. The final
 * text is put together at run time, because it shares a lookup function with other shaders; the
 * remaining texts are constants.
 */
#include "effects/AeBeautyEdgeShaders.h"

#include "effects/AeBeautyShaders.h"

namespace AE_TL {

// One attribute serves as position and as texture coordinate: (0, 0) lands on clip corner (-1, -1)
// and (1, 1) on (1, 1).
const char *const kAeEdgeQuadVertexShader
    = "attribute vec2 aPosition;\n"
      "varying highp vec2 vTextureCoord;\n"
      "void main()\n"
      "{\n"
      "    gl_Position = vec4(aPosition * 2.0 - 1.0, 0.0, 1.0);\n"
      "    vTextureCoord = aPosition;\n"
      "}\n";

// Averages nine samples, the pixel and four on each side; 0.1111 stands for 1/9. With one offset
// at 0 the blur runs along a single axis, so a horizontal and a vertical run together cover a 9 x
// 9 square.
const char *const kAeEdgeBlurFragmentShader
    = "precision highp float;\n"
      "varying highp vec2 vTextureCoord;\n"
      "uniform sampler2D uTextureOrigin;\n"
      "uniform float uOffsetX;\n"
      "uniform float uOffsetY;\n"
      "void main()\n"
      "{\n"
      "    vec2 step = vec2(uOffsetX, uOffsetY);\n"
      "    vec3 sum = texture2D(uTextureOrigin, vTextureCoord).rgb;\n"
      "    for (int i = 1; i <= 4; ++i) {\n"
      "        sum += texture2D(uTextureOrigin, vTextureCoord + float(i) * step).rgb;\n"
      "        sum += texture2D(uTextureOrigin, vTextureCoord - float(i) * step).rgb;\n"
      "    }\n"
      "    gl_FragColor = vec4(sum * 0.1111, 1.0);\n"
      "}\n";

// Squaring drops the sign and favours strong detail: a difference of 0.1 gives (0.6)^2 = 0.36, and
// from 1/6 upwards the result stays at 1.
const char *const kAeEdgeDifferenceFragmentShader
    = "precision highp float;\n"
      "varying highp vec2 vTextureCoord;\n"
      "uniform sampler2D uTextureOrigin;\n"
      "uniform sampler2D uTextureMean;\n"
      "void main()\n"
      "{\n"
      "    vec3 d = (texture2D(uTextureOrigin, vTextureCoord).rgb\n"
      "              - texture2D(uTextureMean, vTextureCoord).rgb) * 6.0;\n"
      "    gl_FragColor = vec4(min(d * d, vec3(1.0)), 1.0);\n"
      "}\n";

// Position and texture coordinate are separate here, so the area drawn and the area sampled can
// differ.
const char *const kAeEdgeFinalVertexShader
    = "attribute vec2 aPosition;\n"
      "attribute vec2 aTexCoord;\n"
      "varying highp vec2 vTextureCoord;\n"
      "void main()\n"
      "{\n"
      "    gl_Position = vec4(aPosition * 2.0 - 1.0, 0.0, 1.0);\n"
      "    vTextureCoord = aTexCoord;\n"
      "}\n";

namespace {

// O input, M mean, V variance, K face-region mask, all at the pixel.
const char *const kFinalMain
    = "float band(float g, float low, float high, float width, float strength)\n"
      "{\n"
      "    if (g > low && g < high) {\n"
      "        return strength * 0.5 * (1.0 - abs(g - high) / width);\n"
      "    }\n"
      "    return 0.0;\n"
      "}\n"
      "void main()\n"
      "{\n"
      "    vec3 o = texture2D(uTextureOrigin, vTextureCoord).rgb;\n"
      "    vec3 m = texture2D(uTextureMean, vTextureCoord).rgb;\n"
      "    vec3 v3 = texture2D(uTextureDifferent, vTextureCoord).rgb;\n"
      "    vec4 k = texture2D(uTextureMask, vTextureCoord) * uEnableMask;\n"
      "    float value = clamp((min(o.r, m.r - 0.1) - 0.2) * 4.0, 0.0, 1.0);\n"
      "    float v = (v3.r + v3.g + v3.b) * 0.3333;\n"
      "    float strength = (1.0 - v / (v + 0.1)) * value * uStrength;\n"
      "    if (k.r > 0.92) {\n"
      "        strength = clamp(strength * 1.3 * k.r, 0.0, 1.0);\n"
      "        strength = clamp(strength + band(k.g, 0.1254, 0.1647, 0.0393, uForeheadWrinkles),\n"
      "                         0.0, 1.0);\n"
      "        strength = clamp(strength + band(k.g, 0.2901, 0.3295, 0.0394, uDarkCircles),\n"
      "                         0.0, 1.0);\n"
      "        strength = clamp(strength + band(k.g, 0.7803, 0.8199, 0.0396, uSmileLines),\n"
      "                         0.0, 1.0);\n"
      "    }\n"
      "    vec3 result = mix(o, m, strength);\n"
      "    vec2 dx = vec2(uOffsetX, 0.0);\n"
      "    vec2 dy = vec2(0.0, uOffsetY);\n"
      "    float s = 0.25 * o.g\n"
      "        + 0.125 * (texture2D(uTextureOrigin, vTextureCoord + dx).g\n"
      "                   + texture2D(uTextureOrigin, vTextureCoord - dx).g\n"
      "                   + texture2D(uTextureOrigin, vTextureCoord + dy).g\n"
      "                   + texture2D(uTextureOrigin, vTextureCoord - dy).g)\n"
      "        + 0.0625 * (texture2D(uTextureOrigin, vTextureCoord + dx + dy).g\n"
      "                    + texture2D(uTextureOrigin, vTextureCoord + dx - dy).g\n"
      "                    + texture2D(uTextureOrigin, vTextureCoord - dx + dy).g\n"
      "                    + texture2D(uTextureOrigin, vTextureCoord - dx - dy).g);\n"
      "    float p = o.g - s + 0.5;\n"
      "    vec3 t = 2.0 * p + result - 1.0;\n"
      "    vec3 c = p >= 0.5 ? min(t, vec3(1.0)) : max(t, vec3(0.0));\n"
      "    result = mix(result, c, uIncrease);\n"
      "    float high = max(o.r, max(o.g, o.b));\n"
      "    float low = min(o.r, min(o.g, o.b));\n"
      "    bool skin = o.r > 0.3725 && o.g > 0.1568 && o.b > 0.078 && o.r > o.g && o.r > o.b\n"
      "        && high - low > 0.0588 && abs(o.r - o.g) > 0.0588;\n"
      "    vec3 s3 = mix(o, result, max(k.r, skin ? 0.7 : 0.1));\n"
      "    s3 = mix(s3, lookupTable(uMapTexture2, s3, 64.0, 8.0, 0.000976563, 0.123), uAlpha);\n"
      "    s3 = mix(s3, lookupTable(uMapTexture, s3, 64.0, 8.0, 0.000976563, 0.123), uRedAlpha);\n"
      "    gl_FragColor = vec4(s3, 1.0);\n"
      "}\n";

} // namespace

std::string edgeFinalFragmentShader()
{
    std::string text = "precision highp float;\n"
                       "varying highp vec2 vTextureCoord;\n"
                       "uniform sampler2D uTextureOrigin;\n"
                       "uniform sampler2D uTextureDifferent;\n"
                       "uniform sampler2D uTextureMean;\n"
                       "uniform sampler2D uTextureMask;\n"
                       "uniform sampler2D uMapTexture;\n"
                       "uniform sampler2D uMapTexture2;\n"
                       "uniform float uOffsetY;\n"
                       "uniform float uOffsetX;\n"
                       "uniform float uIncrease;\n"
                       "uniform float uStrength;\n"
                       "uniform float uEnableMask;\n"
                       "uniform float uAlpha;\n"
                       "uniform float uRedAlpha;\n"
                       "uniform float uForeheadWrinkles;\n"
                       "uniform float uDarkCircles;\n"
                       "uniform float uSmileLines;\n";
    // Has to stand before kFinalMain, whose main calls lookupTable, and after the precision line,
    // which gives its floats a default precision.
    text += kAeLookupTableFunction;
    // After smoothing, main restores detail by adding twice the gap between green and its 3 x 3
    // weighted mean: green 0.6 over a mean of 0.55 adds 0.1, scaled by uIncrease. The result is
    // mixed into the input by the mask's red, but at least by 0.7 where the colour test holds and
    // by 0.1 elsewhere. The two table lookups come last, and the second one works on the output of
    // the first.
    text += kFinalMain;
    return text;
}

} // namespace AE_TL
