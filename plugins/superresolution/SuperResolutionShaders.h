// Shader texts of the two super-resolution passes (desktop GLSL 1.30).
#pragma once

namespace qv_superresolution {

inline const char *const kVertexShader = R"(#version 130
in vec4 position;
in vec2 texCoord;
out vec2 textureCoordinate;
void main()
{
    gl_Position = position;
    textureCoordinate = texCoord;
}
)";

// Pass 1: each source pixel e with its 3 x 3 neighbourhood a b c / d e f / g h i gives
// the four pixels of its 2 x 2 output block (R top left, G top right, B bottom left,
// A bottom right) as the sum of eight table look-ups.
inline const char *const kTablePassShader = R"(#version 130
uniform sampler2D inputImageTexture;
uniform sampler2D inputLUTTextureA;
uniform sampler2D inputLUTTextureB;
uniform float srcSize_w;
uniform float srcSize_h;
in vec2 textureCoordinate;

float pixelAt(ivec2 p)
{
    ivec2 last = ivec2(int(srcSize_w) - 1, int(srcSize_h) - 1);
    return floor(texelFetch(inputImageTexture, clamp(p, ivec2(0), last), 0).r * 255.0 + 0.5);
}

vec4 window(float p0, float p1, float p2, float p3)
{
    vec4 m = floor(vec4(p0, p1, p2, p3) / 16.0);
    vec4 l = vec4(p0, p1, p2, p3) - 16.0 * m;
    vec4 high = texelFetch(inputLUTTextureA, ivec2(int(16.0 * m.z + m.w), int(16.0 * m.x + m.y)), 0);
    vec4 low = texelFetch(inputLUTTextureB, ivec2(int(16.0 * l.z + l.w), int(16.0 * l.x + l.y)), 0);
    return high + low;
}

void main()
{
    ivec2 p = ivec2(gl_FragCoord.xy);
    float a = pixelAt(p + ivec2(-1, -1));
    float b = pixelAt(p + ivec2(0, -1));
    float c = pixelAt(p + ivec2(1, -1));
    float d = pixelAt(p + ivec2(-1, 0));
    float e = pixelAt(p);
    float f = pixelAt(p + ivec2(1, 0));
    float g = pixelAt(p + ivec2(-1, 1));
    float h = pixelAt(p + ivec2(0, 1));
    float i = pixelAt(p + ivec2(1, 1));
    vec4 sum = window(e, f, h, i);
    sum += window(e, b, f, c).ywxz;
    sum += window(e, d, b, a).wzyx;
    sum += window(e, h, d, g).zxwy;
    gl_FragColor = sum - vec4(1024.0 / 255.0);
}
)";

// Pass 2: output pixel (X, Y) is channel (X mod 2) + 2 (Y mod 2) of the pass-1 texel of
// source pixel (X / 2, Y / 2), as grey.
inline const char *const kShufflePassShader = R"(#version 130
uniform sampler2D inputImageTexture1;
uniform float srcSize_w;
uniform float srcSize_h;
in vec2 textureCoordinate;
void main()
{
    ivec2 o = ivec2(gl_FragCoord.xy);
    vec4 block = texelFetch(inputImageTexture1, o / 2, 0);
    int which = (o.x - 2 * (o.x / 2)) + 2 * (o.y - 2 * (o.y / 2));
    float v = which == 0 ? block.r : (which == 1 ? block.g : (which == 2 ? block.b : block.a));
    gl_FragColor = vec4(v, v, v, 1.0);
}
)";

} // namespace qv_superresolution
