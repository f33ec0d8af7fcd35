/*
 * Builds small RGBA8 test pictures, samples them as floats and compares a drawn picture with a
 * per-pixel expectation. Sample converts texture coordinates to texel positions for SampleAt,
 * which blends four Texel reads; Texel clamps its coordinates, so positions beyond the border
 * repeat the edge. pictureMatches asks the callback for each pixel's colour and reports the
 * mismatch count with the first difference.
 */
#include "AeCpuPicture.h"

#include <algorithm>
#include <cmath>
#include <sstream>

AeCpuPicture::AeCpuPicture(int w, int h)
    : width(w)
    , height(h)
    , rgba(static_cast<size_t>(w) * h * 4, 0)
{ }

AeCpuPicture AeCpuPicture::Make(int w, int h, const std::function<void(int, int, uint8_t *)> &fill)
{
    AeCpuPicture picture(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            fill(x, y, &picture.rgba[(static_cast<size_t>(y) * w + x) * 4]);
        }
    }
    return picture;
}

AeRgba AeCpuPicture::Texel(int x, int y) const
{
    // Needs a picture of at least one pixel, since an empty one would clamp to -1.
    x = std::min(std::max(x, 0), width - 1);
    y = std::min(std::max(y, 0), height - 1);
    const uint8_t *p = At(x, y);
    return { p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f };
}

AeRgba AeCpuPicture::Sample(float u, float v) const
{
    // Texel centres lie at half steps: with width 4, u = 0.125 gives position 0, the centre of the
    // first texel.
    return SampleAt(u * width - 0.5f, v * height - 0.5f);
}

AeRgba AeCpuPicture::SampleAt(float x, float y) const
{
    // floor rather than a plain cast, which would round negatives towards 0: -0.25 must give x0 =
    // -1 and fx = 0.75.
    const int x0 = static_cast<int>(std::floor(x));
    const int y0 = static_cast<int>(std::floor(y));
    const float fx = x - x0;
    const float fy = y - y0;
    const AeRgba a = Texel(x0, y0);
    const AeRgba b = Texel(x0 + 1, y0);
    const AeRgba c = Texel(x0, y0 + 1);
    const AeRgba d = Texel(x0 + 1, y0 + 1);
    auto mix = [&](float pa, float pb, float pc, float pd) {
        return (pa * (1 - fx) + pb * fx) * (1 - fy) + (pc * (1 - fx) + pd * fx) * fy;
    };
    return { mix(a.r, b.r, c.r, d.r), mix(a.g, b.g, c.g, d.g), mix(a.b, b.b, c.b, d.b),
             mix(a.a, b.a, c.a, d.a) };
}

AeCpuPicture curvedRamps(int w, int h)
{
    return AeCpuPicture::Make(w, h, [](int x, int y, uint8_t *p) {
        // The casts wrap above 255, so the ramps stay smooth only up to 64 x 48; x = 64 would give
        // 256, stored as 0.
        p[0] = static_cast<uint8_t>(x * x / 16);
        p[1] = static_cast<uint8_t>(y * y / 9);
        p[2] = static_cast<uint8_t>(x * y / 12);
        p[3] = 255;
    });
}

AeRgba embossTemplateAt(const AeCpuPicture &picture, int x, int y)
{
    // Equal steps of about 0.707 along x and y make a diagonal distance of one pixel.
    const float step = std::sqrt(0.5f);
    const AeRgba c = picture.Texel(x, y);
    const AeRgba n = picture.SampleAt(static_cast<float>(x) + step, static_cast<float>(y) + step);
    return { std::fabs(c.r - n.r), std::fabs(c.g - n.g), std::fabs(c.b - n.b), 1.0f };
}

::testing::AssertionResult pictureMatches(const AeCpuPicture &got, const AeExpectedPixel &expected,
                                          int tolerance)
{
    int checked = 0;
    int wrong = 0;
    std::ostringstream first;
    for (int y = 0; y < got.height; ++y) {
        for (int x = 0; x < got.width; ++x) {
            AeRgba want { 0, 0, 0, 0 };
            if (!expected(x, y, want)) {
                continue;
            }
            ++checked;
            const float channels[4] = { want.r, want.g, want.b, want.a };
            const uint8_t *p = got.At(x, y);
            for (int c = 0; c < 4; ++c) {
                const float clamped = std::min(std::max(channels[c], 0.0f), 1.0f);
                const int wanted = static_cast<int>(std::lround(clamped * 255.0f));
                if (std::abs(wanted - p[c]) > tolerance) {
                    if (wrong == 0) {
                        first << "first at (" << x << ", " << y << ") channel " << c << ": got "
                              << int(p[c]) << ", want " << wanted;
                    }
                    ++wrong;
                    // One bad channel is enough, so wrong counts pixels and not channels.
                    break;
                }
            }
        }
    }
    // An expectation that skips every pixel must not pass as a match.
    if (checked == 0) {
        return ::testing::AssertionFailure() << "no pixel was checked";
    }
    if (wrong > 0) {
        return ::testing::AssertionFailure()
            << wrong << " of " << checked << " pixels differ; " << first.str();
    }
    return ::testing::AssertionSuccess();
}
