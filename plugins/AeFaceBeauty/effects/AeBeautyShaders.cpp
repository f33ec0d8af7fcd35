/*
 * Builds the GLSL text that the beauty effects join into their fragment shaders. The declarations
 * come first, then the including shader's own beautyTap, then the ring text, because beautyPair
 * calls beautyTap and reads uTexture, vTextureCoord and uStep. The smoothing and table functions
 * depend on nothing but their arguments and can stand anywhere before their callers.
 */
#include "effects/AeBeautyShaders.h"

#include <cstdio>

namespace AE_TL {

namespace {

// Tap offsets in steps, one side of the centre; the last four form the inner ring.
constexpr int kOffsetCount = 10;
// Index of the first inner offset in kOffsets: entries 6 to 9 get inner = 1.0. Reordering or
// extending the table means moving this index too.
constexpr int kInnerRingStart = 6;
// Each entry is also sampled with both signs flipped, so an entry and its opposite must not both
// be listed, or that pair would count twice.
const int kOffsets[kOffsetCount][2] = {
    { 5, -8 }, { 8, -5 }, { 10, 0 }, { 8, 5 }, { 5, 8 },
    { 0, 10 }, { 0, 6 },  { 4, 4 },  { 6, 0 }, { 4, -4 },
};

} // namespace

const char *const kAeBeautyRingDeclarations = "varying highp vec2 vTextureCoord;\n"
                                              "uniform sampler2D uTexture;\n"
                                              "uniform highp vec2 uStep;\n";

std::string beautyRingFunction()
{
    std::string text
        = "void beautyPair(vec2 offset, float g0, float inner, inout float total,\n"
          "                inout float sum, inout vec3 colours)\n"
          "{\n"
          "    vec2 d = offset * uStep;\n"
          "    vec3 a = texture2D(uTexture, vTextureCoord + d).rgb;\n"
          "    vec3 b = texture2D(uTexture, vTextureCoord - d).rgb;\n"
          "    float wa = beautyTap(a, g0, inner);\n"
          "    float wb = beautyTap(b, g0, inner);\n"
          "    total += wa + wb;\n"
          "    sum += a.g * wa + b.g * wb;\n"
          "    colours += a * wa + b * wb;\n"
          "}\n"
          "void beautyRing(float g0, inout float total, inout float sum, inout vec3 colours)\n"
          "{\n";
    // One call is written out per offset, since GLSL ES 1.00 has no constant arrays to loop over.
    // Entry 0 gives beautyPair(vec2(5.0, -8.0), g0, 0.0, ...).
    for (int k = 0; k < kOffsetCount; ++k) {
        char line[96];
        std::snprintf(line, sizeof line,
                      "    beautyPair(vec2(%d.0, %d.0), g0, %s, total, sum, colours);\n",
                      kOffsets[k][0], kOffsets[k][1], k >= kInnerRingStart ? "1.0" : "0.0");
        text += line;
    }
    text += "}\n";
    return text;
}

// The loop is a contrast curve that leaves 0.5 alone and drives other values toward 0 or 1: a
// difference of 0.1 starts at h = 0.6 and ends above 0.99. As a is at least 1, the colour is
// pushed away from h, by at most 7 percent of their distance, so a pixel brighter than its
// surroundings darkens slightly.
const char *const kAeBeautySmoothFunction
    = "vec3 beautySmooth(vec3 c, float g0, float m, float r)\n"
      "{\n"
      "    float h = g0 - m + 0.5;\n"
      "    for (int i = 0; i < 5; ++i) {\n"
      "        h = h <= 0.5 ? 2.0 * h * h : 1.0 - 2.0 * (1.0 - h) * (1.0 - h);\n"
      "    }\n"
      "    float a = 1.0 + pow(m, 0.3) * 0.07 * r;\n"
      "    vec3 result = clamp(c * a + vec3(h) * (1.0 - a), 0.0, 1.0);\n"
      "    result = mix(c, result, pow(g0, 0.33));\n"
      "    result = mix(c, result, pow(g0, 0.39));\n"
      "    return mix(c, result, r);\n"
      "}\n";

// With 64 levels and 8 tiles, blue 0.5 becomes 31.5: slices 31 and 32 lie in tiles (7, 3) and (0,
// 4) and are mixed half and half. A whole number reads the same tile twice, so blue 1.0 stays in
// tile (7, 7). The base and scale passed in must keep red and green inside one tile, or filtering
// picks up its neighbour.
const char *const kAeLookupTableFunction
    = "vec3 lookupTable(sampler2D table, vec3 colour, float levels, float tiles, float base,\n"
      "                 float scale)\n"
      "{\n"
      "    float blue = colour.b * (levels - 1.0);\n"
      "    vec2 offset = vec2(base) + scale * colour.rg;\n"
      "    float low = floor(blue);\n"
      "    float high = ceil(blue);\n"
      "    vec2 lowTile = vec2(low - tiles * floor(low / tiles), floor(low / tiles));\n"
      "    vec2 highTile = vec2(high - tiles * floor(high / tiles), floor(high / tiles));\n"
      "    vec3 a = texture2D(table, lowTile / tiles + offset).rgb;\n"
      "    vec3 b = texture2D(table, highTile / tiles + offset).rgb;\n"
      "    return mix(a, b, fract(blue));\n"
      "}\n";

} // namespace AE_TL
