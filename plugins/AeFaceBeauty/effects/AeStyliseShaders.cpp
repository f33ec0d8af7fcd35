/*
 * Holds the GLSL sources of the stylising effects as constant strings. An effect class hands one
 * to its base as the fragment shader and registers the uniforms by name, so a uniform renamed here
 * must be renamed in that class too. Edge, edge glow and cartoon read eight neighbour coordinates
 * and have to be paired with the neighbour vertex shader; the other fragment sources need only
 * vTextureCoord. GLSL mistakes show up when a shader is compiled at run time, not when the program
 * is built.
 */
#include "effects/AeStyliseShaders.h"

namespace AE_TL {

// Works out the eight neighbour coordinates per vertex. They are the texture coordinate plus a
// constant, so interpolation gives the exact value at each pixel and the fragment shader is spared
// the arithmetic. Top means the smaller y coordinate here. uStep should be one pixel in texture
// units.
const char *const kAeNeighbourVertexShader
    = "attribute vec4 aPosition;\n"
      "attribute vec2 aTextureCoord;\n"
      "uniform vec2 uStep;\n"
      "varying highp vec2 vTextureCoord;\n"
      "varying highp vec2 vLeft;\n"
      "varying highp vec2 vRight;\n"
      "varying highp vec2 vTop;\n"
      "varying highp vec2 vBottom;\n"
      "varying highp vec2 vTopLeft;\n"
      "varying highp vec2 vTopRight;\n"
      "varying highp vec2 vBottomLeft;\n"
      "varying highp vec2 vBottomRight;\n"
      "void main()\n"
      "{\n"
      "    gl_Position = aPosition;\n"
      "    vTextureCoord = aTextureCoord;\n"
      "    vLeft = aTextureCoord + vec2(-uStep.x, 0.0);\n"
      "    vRight = aTextureCoord + vec2(uStep.x, 0.0);\n"
      "    vTop = aTextureCoord + vec2(0.0, -uStep.y);\n"
      "    vBottom = aTextureCoord + vec2(0.0, uStep.y);\n"
      "    vTopLeft = aTextureCoord - uStep;\n"
      "    vTopRight = aTextureCoord + vec2(uStep.x, -uStep.y);\n"
      "    vBottomLeft = aTextureCoord + vec2(-uStep.x, uStep.y);\n"
      "    vBottomRight = aTextureCoord + uStep;\n"
      "}\n";

namespace {

// A macro rather than a constant, because only string literals join at compile time. The varyings
// must keep the names and types of the neighbour vertex shader, or the program does not link.
#define AE_NEIGHBOUR_DECLARATIONS                                                                  \
    "precision highp float;\n"                                                                     \
    "varying highp vec2 vTextureCoord;\n"                                                          \
    "varying highp vec2 vLeft;\n"                                                                  \
    "varying highp vec2 vRight;\n"                                                                 \
    "varying highp vec2 vTop;\n"                                                                   \
    "varying highp vec2 vBottom;\n"                                                                \
    "varying highp vec2 vTopLeft;\n"                                                               \
    "varying highp vec2 vTopRight;\n"                                                              \
    "varying highp vec2 vBottomLeft;\n"                                                            \
    "varying highp vec2 vBottomRight;\n"                                                           \
    "uniform sampler2D uTexture;\n"

} // namespace

// Cuts the picture into cells uFactor wide, made square on screen by the aspect, and samples each
// at its centre. The dot's radius is uFactor * 0.5 * (1 - luma), so dark cells get large dots:
// factor 0.02 and luma 0.25 give 0.0075. Despite its name, "inside" is 1 beyond the dot and 0
// within it. uColor.x is thus the brightness of the ground around the dots, and uColor.y the share
// of the original picture added on top.
const char *const kAeHalftoneFragmentShader
    = "precision highp float;\n"
      "varying highp vec2 vTextureCoord;\n"
      "uniform sampler2D uTexture;\n"
      "uniform float uFactor;\n"
      "uniform float uAspect;\n"
      "uniform vec2 uColor;\n"
      "const vec3 W = vec3(0.2125, 0.7154, 0.0721);\n"
      "void main()\n"
      "{\n"
      "    vec2 cell = vec2(uFactor, uFactor / uAspect);\n"
      "    vec2 centre = vTextureCoord - mod(vTextureCoord, cell) + 0.5 * cell;\n"
      "    vec4 s = texture2D(uTexture, centre);\n"
      "    vec2 a = vec2(centre.x, centre.y * uAspect + 0.5 - 0.5 * uAspect);\n"
      "    vec2 b = vec2(vTextureCoord.x, vTextureCoord.y * uAspect + 0.5 - 0.5 * uAspect);\n"
      "    float inside = 1.0 - step(distance(a, b), uFactor * 0.5 * (1.0 - dot(s.rgb, W)));\n"
      "    vec4 c = texture2D(uTexture, vTextureCoord);\n"
      "    gl_FragColor = vec4(vec3(inside * uColor.x) + c.rgb * uColor.y, c.a);\n"
      "}\n";

// A Sobel filter on each colour channel: h is the bottom row minus the top row, v the right column
// minus the left. A vertical edge from 0 to 0.25 gives v = 1 and h = 0, hence a = 0.5. uInvert
// maps that to the output: (0, 1) draws bright edges on black, (1, -1) dark edges on white. uAlpha
// 0 shows the edges alone and 1 the untouched picture.
const char *const kAeEdgeFragmentShader
    = AE_NEIGHBOUR_DECLARATIONS "uniform float uAlpha;\n"
                                "uniform vec2 uInvert;\n"
                                "void main()\n"
                                "{\n"
                                "    vec3 l = texture2D(uTexture, vLeft).rgb;\n"
                                "    vec3 r = texture2D(uTexture, vRight).rgb;\n"
                                "    vec3 t = texture2D(uTexture, vTop).rgb;\n"
                                "    vec3 b = texture2D(uTexture, vBottom).rgb;\n"
                                "    vec3 tl = texture2D(uTexture, vTopLeft).rgb;\n"
                                "    vec3 tr = texture2D(uTexture, vTopRight).rgb;\n"
                                "    vec3 bl = texture2D(uTexture, vBottomLeft).rgb;\n"
                                "    vec3 br = texture2D(uTexture, vBottomRight).rgb;\n"
                                "    vec3 h = -tl - 2.0 * t - tr + bl + 2.0 * b + br;\n"
                                "    vec3 v = -bl - 2.0 * l - tl + br + 2.0 * r + tr;\n"
                                "    vec3 a = clamp((abs(h) + abs(v)) * 0.5, 0.0, 1.0);\n"
                                "    vec3 n = uInvert.x + a * uInvert.y;\n"
                                "    vec4 c = texture2D(uTexture, vTextureCoord);\n"
                                "    gl_FragColor = mix(vec4(n, c.a), c, uAlpha);\n"
                                "}\n";

// The same Sobel sums on luma, added to the picture as light. The strength g is the squared length
// without a root, so weak edges fade quickly: a luma step of 0.25 gives 1, a step of 0.1 only
// 0.16. Green gets g steadily, while blue swings between 0 and g as uTime, in radians, advances.
// Red and alpha stay as they are.
const char *const kAeEdgeGlowFragmentShader = AE_NEIGHBOUR_DECLARATIONS
    "uniform float uTime;\n"
    "const vec3 Y = vec3(0.2126, 0.7152, 0.0722);\n"
    "float luma(vec2 p)\n"
    "{\n"
    "    return dot(texture2D(uTexture, p).rgb, Y);\n"
    "}\n"
    "void main()\n"
    "{\n"
    "    float h = -luma(vTopLeft) - 2.0 * luma(vTop) - luma(vTopRight) + luma(vBottomLeft)\n"
    "        + 2.0 * luma(vBottom) + luma(vBottomRight);\n"
    "    float v = -luma(vBottomLeft) - 2.0 * luma(vLeft) - luma(vTopLeft) + luma(vBottomRight)\n"
    "        + 2.0 * luma(vRight) + luma(vTopRight);\n"
    "    float g = h * h + v * v;\n"
    "    vec4 c = texture2D(uTexture, vTextureCoord);\n"
    "    gl_FragColor = c + vec4(0.0, g, g * (sin(uTime) / 2.0 + 0.5), 0.0);\n"
    "}\n";

// Darkens the picture by the length of the luma gradient. Flat areas have e = 1 and are unchanged,
// a luma step of 0.1 gives e = 0.6, and a gradient of 1 or more leaves black outlines. Alpha is
// multiplied by 1 and so kept.
const char *const kAeCartoonFragmentShader = AE_NEIGHBOUR_DECLARATIONS
    "const vec3 W = vec3(0.2125, 0.7154, 0.0721);\n"
    "float luma(vec2 p)\n"
    "{\n"
    "    return dot(texture2D(uTexture, p).rgb, W);\n"
    "}\n"
    "void main()\n"
    "{\n"
    "    float h = -luma(vTopLeft) - 2.0 * luma(vTop) - luma(vTopRight) + luma(vBottomLeft)\n"
    "        + 2.0 * luma(vBottom) + luma(vBottomRight);\n"
    "    float v = -luma(vBottomLeft) - 2.0 * luma(vLeft) - luma(vTopLeft) + luma(vBottomRight)\n"
    "        + 2.0 * luma(vRight) + luma(vTopRight);\n"
    "    float e = 1.0 - length(vec2(h, v));\n"
    "    vec4 c = texture2D(uTexture, vTextureCoord);\n"
    "    gl_FragColor = c * vec4(e, e, e, 1.0);\n"
    "}\n";

// Anti-aliasing over the four diagonal neighbours: the edge direction from their luma,
// two taps along it within the neighbourhood's range, else the inner pair.
const char *const kAeFxaaFragmentShader
    = "precision highp float;\n"
      "varying highp vec2 vTextureCoord;\n"
      "uniform sampler2D uTexture;\n"
      "uniform vec2 uStep;\n"
      "const vec3 Y = vec3(0.299, 0.587, 0.114);\n"
      "void main()\n"
      "{\n"
      "    vec4 c = texture2D(uTexture, vTextureCoord);\n"
      "    float nw = dot(texture2D(uTexture, vTextureCoord + vec2(-1.0, -1.0) * uStep).rgb, Y);\n"
      "    float ne = dot(texture2D(uTexture, vTextureCoord + vec2(1.0, -1.0) * uStep).rgb, Y);\n"
      "    float sw = dot(texture2D(uTexture, vTextureCoord + vec2(-1.0, 1.0) * uStep).rgb, Y);\n"
      "    float se = dot(texture2D(uTexture, vTextureCoord + vec2(1.0, 1.0) * uStep).rgb, Y);\n"
      "    float m = dot(c.rgb, Y);\n"
      "    float lumaMin = min(m, min(min(nw, ne), min(sw, se)));\n"
      "    float lumaMax = max(m, max(max(nw, ne), max(sw, se)));\n"
      "    vec2 dir = vec2(-((nw + ne) - (sw + se)), (nw + sw) - (ne + se));\n"
      "    float reduce = max((nw + ne + sw + se) * 0.25 * (1.0 / 8.0), 1.0 / 128.0);\n"
      "    float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);\n"
      "    dir = clamp(dir * scale, vec2(-8.0), vec2(8.0)) * uStep;\n"
      "    vec3 a = 0.5 * (texture2D(uTexture, vTextureCoord + dir * (1.0 / 3.0 - 0.5)).rgb\n"
      "        + texture2D(uTexture, vTextureCoord + dir * (2.0 / 3.0 - 0.5)).rgb);\n"
      "    vec3 b = a * 0.5 + 0.25 * (texture2D(uTexture, vTextureCoord + dir * -0.5).rgb\n"
      "        + texture2D(uTexture, vTextureCoord + dir * 0.5).rgb);\n"
      "    float lb = dot(b, Y);\n"
      "    vec3 o = (lb < lumaMin || lb > lumaMax) ? a : b;\n"
      "    gl_FragColor = vec4(o, c.a);\n"
      "}\n";

// Adds the difference between four times the pixel and the sum of its neighbours. A flat area adds
// nothing; a pixel of 0.5 among neighbours of 0.4 gains 0.4 at ratio 1 and becomes 0.9. Alpha is
// passed through.
const char *const kAeShapenFragmentShader
    = "precision highp float;\n"
      "varying highp vec2 vTextureCoord;\n"
      "uniform sampler2D uTexture;\n"
      "uniform vec2 uStep;\n"
      "uniform float uRatio;\n"
      "void main()\n"
      "{\n"
      "    vec4 c = texture2D(uTexture, vTextureCoord);\n"
      "    vec3 l = texture2D(uTexture, vTextureCoord - vec2(uStep.x, 0.0)).rgb;\n"
      "    vec3 r = texture2D(uTexture, vTextureCoord + vec2(uStep.x, 0.0)).rgb;\n"
      "    vec3 b = texture2D(uTexture, vTextureCoord - vec2(0.0, uStep.y)).rgb;\n"
      "    vec3 t = texture2D(uTexture, vTextureCoord + vec2(0.0, uStep.y)).rgb;\n"
      "    gl_FragColor = vec4(c.rgb + (4.0 * c.rgb - (l + r + b + t)) * uRatio, c.a);\n"
      "}\n";

// Moves only the red channel, by uRatio in texture units. With (0.01, 0) the pixel at x 0.5 takes
// its red from 0.49. Where the shifted point leaves the picture, as at x 0.005, the pixel keeps
// its own red, so the border is not smeared.
const char *const kAe3DGlassFragmentShader
    = "precision highp float;\n"
      "varying highp vec2 vTextureCoord;\n"
      "uniform sampler2D uTexture;\n"
      "uniform vec2 uRatio;\n"
      "void main()\n"
      "{\n"
      "    vec4 c = texture2D(uTexture, vTextureCoord);\n"
      "    vec2 q = vTextureCoord - uRatio;\n"
      "    if (q.x >= 0.0 && q.x <= 1.0 && q.y >= 0.0 && q.y <= 1.0) {\n"
      "        c.r = texture2D(uTexture, q).r;\n"
      "    }\n"
      "    gl_FragColor = c;\n"
      "}\n";

// Each pixel takes the colour at the low corner of its block. uStep is the block size here, in the
// same units as uSize, and must not be 0 because mod divides by it. With size 100 and step 10,
// coordinate 0.37 becomes 37, then 30, and samples at 0.3.
const char *const kAeMosaicFragmentShader
    = "precision highp float;\n"
      "varying highp vec2 vTextureCoord;\n"
      "uniform sampler2D uTexture;\n"
      "uniform vec2 uStep;\n"
      "uniform vec2 uSize;\n"
      "void main()\n"
      "{\n"
      "    vec2 p = vTextureCoord * uSize;\n"
      "    gl_FragColor = texture2D(uTexture, (p - mod(p, uStep)) / uSize);\n"
      "}\n";

// Samples farther out as the squared distance from the middle grows, so a positive ratio bulges
// the picture and 0 leaves it alone. At ratio 1 the corner (1, 1) reads from 1.25, which is
// outside. The overshoot times 500 fades to clear, fully so from 0.002 on, which gives the curved
// border a thin soft edge.
const char *const kAeFovyFragmentShader
    = "precision highp float;\n"
      "varying highp vec2 vTextureCoord;\n"
      "uniform sampler2D uTexture;\n"
      "uniform float uRatio;\n"
      "void main()\n"
      "{\n"
      "    vec2 d = vTextureCoord - 0.5;\n"
      "    vec2 n = d * (dot(d, d) * uRatio + 1.0) + 0.5;\n"
      "    vec2 m = clamp(n, 0.0, 1.0);\n"
      "    gl_FragColor = mix(texture2D(uTexture, m), vec4(0.0), length(n - m) * 500.0);\n"
      "}\n";

// Maps the picture into any quad by solving p = a + e*u + f*v + g*u*v for u and v. Corners 0 to 3
// stand for (0,0), (1,0), (1,1) and (0,1), in -1..1 coordinates. Removing u leaves k2*v*v + k1*v +
// k0 = 0. For a parallelogram g is 0, so k2 is 0 and the linear branch avoids dividing by it. With
// corners at the frame's own corners, the middle gives k1 = 4, k0 = -2 and u = v = 0.5. Otherwise
// the second root is tried when the first falls outside 0..1.
const char *const kAeCornerFragmentShader
    = "precision highp float;\n"
      "varying highp vec2 vTextureCoord;\n"
      "uniform sampler2D uTexture;\n"
      "uniform vec2 uCorner[4];\n"
      "uniform vec2 uFactor;\n"
      "float cross2(vec2 x, vec2 y)\n"
      "{\n"
      "    return x.x * y.y - x.y * y.x;\n"
      "}\n"
      "void main()\n"
      "{\n"
      "    vec2 p = vTextureCoord * 2.0 - 1.0;\n"
      "    vec2 a = uCorner[0];\n"
      "    vec2 e = uCorner[1] - a;\n"
      "    vec2 f = uCorner[3] - a;\n"
      "    vec2 g = a - uCorner[1] + uCorner[2] - uCorner[3];\n"
      "    vec2 q = p - a;\n"
      "    float k2 = cross2(g, f);\n"
      "    float k1 = cross2(e, f) + cross2(q, g);\n"
      "    float k0 = cross2(q, e);\n"
      "    float u = -1.0;\n"
      "    float v = -1.0;\n"
      "    bool inside = false;\n"
      "    if (abs(k2) < 0.001) {\n"
      "        v = -k0 / k1;\n"
      "        u = (q.x * k1 + f.x * k0) / (e.x * k1 - g.x * k0);\n"
      "        inside = u > 0.0 && u < 1.0 && v > 0.0 && v < 1.0;\n"
      "    } else {\n"
      "        float w = k1 * k1 - 4.0 * k0 * k2;\n"
      "        if (w >= 0.0) {\n"
      "            w = sqrt(w);\n"
      "            v = (-k1 - w) * 0.5 / k2;\n"
      "            if (v < 0.0 || v > 1.0) {\n"
      "                v = (-k1 + w) * 0.5 / k2;\n"
      "            }\n"
      "            u = (q.x - f.x * v) / (e.x + g.x * v);\n"
      "            inside = u >= 0.0 && u <= 1.0 && v >= 0.0 && v <= 1.0;\n"
      "        }\n"
      "    }\n"
      "    gl_FragColor = inside\n"
      "        ? texture2D(uTexture, vec2(u, uFactor.x + uFactor.y * v))\n"
      "        : vec4(0.0);\n"
      "}\n";

// Grain from a position hash g between 0 and 1. Adding uTime to x changes the pattern, so a
// constant time freezes it. Values of g from 0.3 up only add a little light, at most 0.02; lower
// ones darken, down to 0.7 of the colour. For example, colour 0.5 with g 0.1 gives 0.502 * 0.8,
// about 0.40.
const char *const kAeNoiseFragmentShader
    = "precision highp float;\n"
      "varying highp vec2 vTextureCoord;\n"
      "uniform sampler2D uTexture;\n"
      "uniform float uTime;\n"
      "float rnd(vec2 p)\n"
      "{\n"
      "    return fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453);\n"
      "}\n"
      "void main()\n"
      "{\n"
      "    vec4 c = texture2D(uTexture, vTextureCoord);\n"
      "    float g = rnd(vec2(vTextureCoord.x + uTime, vTextureCoord.y));\n"
      "    gl_FragColor = vec4(clamp((c.rgb + 0.02 * g) * min(g + 0.7, 1.0), 0.0, 1.0), c.a);\n"
      "}\n";

// Shows a window of the texture: size 0.5 with offset 0.25 covers 0.25 to 0.75. uAlpha scales all
// four channels, which is how a premultiplied colour is faded.
const char *const kAeDytextureFragmentShader
    = "precision highp float;\n"
      "varying highp vec2 vTextureCoord;\n"
      "uniform sampler2D uTexture;\n"
      "uniform vec2 uSize;\n"
      "uniform vec2 uOffset;\n"
      "uniform float uAlpha;\n"
      "void main()\n"
      "{\n"
      "    gl_FragColor = texture2D(uTexture, vTextureCoord * uSize + uOffset) * uAlpha;\n"
      "}\n";

#undef AE_NEIGHBOUR_DECLARATIONS

} // namespace AE_TL
