/*
 * Produces shader source as text. buildGaussianBlurShader takes half a kernel from gaussianWeights
 * and unrolls it into texture reads written in GLSL ES. That output declares vTextureCoord in the
 * form convertShaderToDesktop looks for, so it can be converted for desktop GL as well.
 */
#include "engine/AeShaderText.h"

#include "engine/AeUtils.h"

#include <cmath>
#include <cstdio>
#include <memory>

namespace AE_TL {

std::string convertShaderToDesktop(const std::string &source, AeShaderStage stage)
{
    std::string text = "#version 130\n" + source;
    if (stage == AeShaderStage::Vertex) {
        replaceAll(text, "lowp ", "");
        replaceAll(text, "mediump ", "");
        replaceAll(text, "highp ", "");
        replaceAll(text, "attribute", "in");
        replaceAll(text, "varying", "out");
        return text;
    }
    // Whole precision statements go first: once "highp " is stripped, "precision highp float;"
    // would no longer match.
    replaceAll(text, "precision highp float;", "");
    replaceAll(text, "precision mediump float;", "");
    replaceAll(text, "lowp ", "");
    replaceAll(text, "mediump ", "");
    replaceAll(text, "highp ", "");
    replaceAll(text, "varying", "in");
    // Must follow the steps above: "varying highp vec2 vTextureCoord;" first loses "highp ", then
    // becomes "in vec2 vTextureCoord;", and only then matches here.
    replaceAll(text, "in vec2 vTextureCoord;", "in vec2 vTextureCoord;\nout vec4 fragColor;");
    replaceAll(text, "gl_FragColor", "fragColor");
    return text;
}

// Returns the centre and one side of a symmetric kernel; the caller frees it with delete[]. For
// sigma 1 and n 2 the raw weights 1 and 0.6065 sum to 2.2131, giving 0.4519 and 0.2741.
float *gaussianWeights(float sigma, int n)
{
    if (n < 1 || !(sigma > 0.0f)) {
        return nullptr;
    }
    float *weights = new float[static_cast<size_t>(n)];
    const double twoSigmaSq = 2.0 * static_cast<double>(sigma) * static_cast<double>(sigma);
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        weights[i] = static_cast<float>(std::exp(-static_cast<double>(i) * i / twoSigmaSq));
        // Every weight but the centre counts twice because it is used on both sides.
        sum += (i == 0 ? 1.0 : 2.0) * weights[i];
    }
    for (int i = 0; i < n; ++i) {
        weights[i] = static_cast<float>(weights[i] / sum);
    }
    return weights;
}

namespace {

// Always prints a decimal point part, so an offset of 3 becomes "3.000000", a float literal in
// GLSL ES, which does not convert ints implicitly.
std::string fixed6(double value)
{
    char buffer[64] = { 0 };
    std::snprintf(buffer, sizeof buffer, "%.6f", value);
    return buffer;
}

void appendTapPair(std::string &out, double offset, double weight)
{
    out += "    offset = uStep * " + fixed6(offset) + ";\n";
    out += "    sum += texture2D(uTexture, vTextureCoord + offset) * " + fixed6(weight) + ";\n";
    out += "    sum += texture2D(uTexture, vTextureCoord - offset) * " + fixed6(weight) + ";\n";
}

} // namespace

void buildGaussianBlurShader(std::string &out, float sigma, int n)
{
    std::unique_ptr<float[]> w(gaussianWeights(sigma, n));
    out = "precision highp float;\n"
          "varying vec2 vTextureCoord;\n"
          "uniform sampler2D uTexture;\n"
          "uniform vec2 uStep;\n"
          "void main()\n"
          "{\n";
    // Without weights the shader becomes a plain copy of the texture.
    if (!w) {
        out += "    gl_FragColor = texture2D(uTexture, vTextureCoord);\n}\n";
        return;
    }
    out += "    vec4 sum = texture2D(uTexture, vTextureCoord) * " + fixed6(w[0]) + ";\n";
    out += "    vec2 offset = vec2(0.0, 0.0);\n";
    int i = 1;
    while (i < n) {
        // An unpaired last weight gets its own read, since w[i + 1] would lie past the array. With
        // n = 4, weights 1 and 2 pair up and 3 stands alone.
        if (i == n - 1) {
            appendTapPair(out, i, w[i]);
            break;
        }
        const double pairWeight = static_cast<double>(w[i]) + w[i + 1];
        // Reading between two texels lets linear filtering blend them in the ratio of their
        // weights. For sigma 1 and n 3, weights 0.2442 and 0.0545 give one read at about 1.1824
        // with weight 0.2987. This needs linear filtering on uTexture and a uStep of one texel.
        // When both weights underflow to 0, the test avoids 0 / 0.
        const double offset = pairWeight > 0.0 ? i + w[i + 1] / pairWeight : i;
        appendTapPair(out, offset, pairWeight);
        i += 2;
    }
    out += "    gl_FragColor = sum;\n}\n";
}

} // namespace AE_TL
