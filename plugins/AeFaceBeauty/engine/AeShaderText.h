// Shader texts: the rewrite of GLSL ES for desktop GLSL 1.30 and the one-direction
// Gaussian blur builder.
#pragma once

#include <string>

namespace AE_TL {

enum class AeShaderStage { Vertex, Fragment };

// Prefixes "#version 130" and rewrites qualifiers, varyings and the fragment output.
// A fragment shader gains its output only when it declares "varying vec2 vTextureCoord;".
std::string convertShaderToDesktop(const std::string &source, AeShaderStage stage);

// n weights exp(-i^2 / (2 sigma^2)) normalised so that w[0] + 2 (w[1] + ... ) = 1, in a
// new[] array; null when n < 1 or sigma is not positive.
float *gaussianWeights(float sigma, int n);

// Fragment shader of a blur along uniform vec2 "uStep" over "uTexture": neighbouring
// weights are paired into one linear-filtered read; numbers carry six decimals.
void buildGaussianBlurShader(std::string &out, float sigma, int n);

} // namespace AE_TL
