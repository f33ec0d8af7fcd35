/*
 * Draws an input texture at half the viewport size, reads it back to memory and derives colour
 * corrections from RGBA pixels. Measure fills the buffer and the size behind PixelCount, and the
 * two free functions work on such a buffer. They start from neutral results, so empty input yields
 * no correction.
 */
#include "effects/AeHalfSizeReadBack.h"

#include "engine/AeBaseEffectGL.h"
#include "engine/AeGLUtils.h"

namespace AE_TL {

void greyWorldGains(const uint8_t *rgba, int count, float gains[3])
{
    gains[0] = gains[1] = gains[2] = 1.0f;
    if (rgba == nullptr || count <= 0) {
        return;
    }
    double sums[3] = { 0.0, 0.0, 0.0 };
    for (int i = 0; i < count; ++i) {
        for (int c = 0; c < 3; ++c) {
            sums[c] += rgba[static_cast<size_t>(i) * 4 + c];
        }
    }
    double means[3];
    for (int c = 0; c < 3; ++c) {
        means[c] = sums[c] / count;
    }
    // Means of 100, 50 and 150 give m = 300 and gains of 1, 2 and 0.667, which bring all three
    // means to 100.
    const double m = means[0] + means[1] + means[2];
    for (int c = 0; c < 3; ++c) {
        if (means[c] > 0.0) {
            gains[c] = static_cast<float>(m / (3.0 * means[c]));
        }
    }
}

void exposureLevels(const uint8_t *rgba, int count, float adjust[2])
{
    adjust[0] = 1.0f;
    adjust[1] = 0.0f;
    if (rgba == nullptr || count <= 0) {
        return;
    }
    double bins[256] = {};
    for (int i = 0; i < count; ++i) {
        const uint8_t *p = rgba + static_cast<size_t>(i) * 4;
        // The weights add up to 65535, so white gives 255 * 65535 >> 16 = 254. Bin 255 stays empty
        // and the loop below can stop at 254.
        const unsigned y = (19595u * p[0] + 38469u * p[1] + 7471u * p[2]) >> 16;
        bins[y] += 1.0;
    }
    int lo = -1;
    int hi = -1;
    double sum = 0.0;
    for (int bin = 0; bin < 255; ++bin) {
        sum += bins[bin] / count;
        if (lo < 0 && sum >= 0.02) {
            lo = bin;
        }
        if (hi < 0 && sum >= 0.98) {
            hi = bin;
        }
    }
    if (lo < 0) {
        lo = 0;
    }
    if (hi < 0) {
        hi = 255;
    }
    if (hi > lo) {
        // 244.8 is 0.96 * 255, as bins count in byte levels and the result applies to 0..1 colour.
        // With lo = 20 and hi = 220 the scale is 1.224 and the offset -0.096.
        adjust[0] = 244.8f / static_cast<float>(hi - lo);
        adjust[1] = -(0.96f * static_cast<float>(lo)) / static_cast<float>(hi - lo);
    }
}

bool AeHalfSizeReadBack::Measure(AeBaseEffectGL &effect, uint32_t texture, int texCoordSet)
{
    GLint viewport[4] = { 0, 0, 0, 0 };
    glGetIntegerv(GL_VIEWPORT, viewport);
    const int width = viewport[2] / 2;
    const int height = viewport[3] / 2;
    if (width <= 0 || height <= 0
        || !m_target.InitializeGL(width, height, AeDepth::None, AeStencil::None)) {
        return false;
    }
    // Measured from the input alone: the caller's clear colour (a template's background
    // during a layer run) would show through wherever the input is not opaque.
    m_target.Bind(AeClear::Transparent);
    effect.AeBaseEffectGL::Render(texture, kAeNoTexture, texCoordSet, 0);
    const size_t bytes = static_cast<size_t>(width) * height * 4;
    if (m_pixels.size() != bytes) {
        m_pixels.resize(bytes);
    }
    m_width = width;
    m_height = height;
    // RGBA rows are multiples of 4 bytes, so this alignment adds no padding and the buffer size
    // above is exact.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, m_pixels.data());
    m_target.Unbind();
    return true;
}

void AeHalfSizeReadBack::ReleaseGL()
{
    m_target.ReleaseGL();
}

} // namespace AE_TL
