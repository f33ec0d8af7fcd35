#include "AeBeautyReference.h"

#include <algorithm>
#include <cmath>

namespace {

// Ten tap offsets in steps (the other ten mirror them); the last four are the inner ring.
const float kOffsets[10][2] = {
    { 5, -8 }, { 8, -5 }, { 10, 0 }, { 8, 5 }, { 5, 8 },
    { 0, 10 }, { 0, 6 },  { 4, 4 },  { 6, 0 }, { 4, -4 },
};

float clamp01(float x)
{
    return std::min(std::max(x, 0.0f), 1.0f);
}

float mixf(float a, float b, float t)
{
    return a + (b - a) * t;
}

struct Ring
{
    float total;
    float sum;
    AeRgb colours;
};

template<typename Weight>
Ring ring(const AeCpuPicture &picture, float u, float v, float stepU, float stepV, float g0,
          float centreWeight, const AeRgb &c, Weight weight)
{
    Ring r { centreWeight,
             g0 * centreWeight,
             { c.r * centreWeight, c.g * centreWeight, c.b * centreWeight } };
    for (int k = 0; k < 10; ++k) {
        for (int side = -1; side <= 1; side += 2) {
            const AeRgb t = rgbOf(picture.Sample(u + side * kOffsets[k][0] * stepU,
                                                 v + side * kOffsets[k][1] * stepV));
            const float w = weight(g0, t.g, k >= 6);
            r.total += w;
            r.sum += t.g * w;
            r.colours.r += t.r * w;
            r.colours.g += t.g * w;
            r.colours.b += t.b * w;
        }
    }
    return r;
}

AeRgb smoothTowards(const AeRgb &c, float g0, float m, float r)
{
    float h = g0 - m + 0.5f;
    for (int i = 0; i < 5; ++i) {
        h = h <= 0.5f ? 2 * h * h : 1 - 2 * (1 - h) * (1 - h);
    }
    const float a = 1 + std::pow(m, 0.3f) * 0.07f * r;
    AeRgb out { clamp01(c.r * a + h * (1 - a)), clamp01(c.g * a + h * (1 - a)),
                clamp01(c.b * a + h * (1 - a)) };
    out = mixRgb(c, out, std::pow(g0, 0.33f));
    out = mixRgb(c, out, std::pow(g0, 0.39f));
    return mixRgb(c, out, r);
}

} // namespace

AeRgb rgbOf(const AeRgba &c)
{
    return { c.r, c.g, c.b };
}

AeRgb mixRgb(const AeRgb &a, const AeRgb &b, float t)
{
    return { mixf(a.r, b.r, t), mixf(a.g, b.g, t), mixf(a.b, b.b, t) };
}

AeRgb beautyCleanAt(const AeCpuPicture &picture, float u, float v, float stepU, float stepV,
                    float strength, AeSmoothRow row)
{
    const AeRgb c = rgbOf(picture.Sample(u, v));
    const float reach = 0.277777777777778f;
    const Ring r = ring(picture, u, v, stepU, stepV, c.g, 0.694444444444444f, c,
                        [reach](float g0, float t, bool inner) {
                            const float w = reach - std::min(std::fabs(g0 - t), reach);
                            return inner ? w * 1.5f : w;
                        });
    if (row == AeSmoothRow::Clean) {
        return smoothTowards(c, c.g, r.sum / r.total, strength);
    }
    const AeRgb mean { r.colours.r / r.total, r.colours.g / r.total, r.colours.b / r.total };
    const AeRgb out = smoothTowards(c, c.g, mean.g, clamp01(2 * strength));
    AeRgb toward = mixRgb(out, mean, std::pow(c.g, 0.33f));
    toward = mixRgb(out, toward, std::pow(c.g, 0.39f));
    return mixRgb(out, toward, clamp01((strength - 0.5f) * 2));
}

AeRgb beautyAt(const AeCpuPicture &picture, float u, float v, float stepU, float stepV,
               const AeBeautySettings &s)
{
    const AeRgb c = rgbOf(picture.Sample(u, v));
    const Ring r
        = ring(picture, u, v, stepU, stepV, c.g, 0.2f, c, [](float g0, float t, bool inner) {
              return (inner ? 0.12f : 0.08f) * (1 - std::min(std::fabs(g0 - t) * 3.6f, 1.0f));
          });
    AeRgb colour = smoothTowards(c, c.g, r.sum / r.total, s.smoothing);
    if (s.whiteningTable != nullptr) {
        colour = mixRgb(colour, lookup16(*s.whiteningTable, colour), s.whitening);
    }
    if (s.filterTable != nullptr) {
        colour = mixRgb(colour, lookup64(*s.filterTable, colour), s.filter);
    }
    const float hue = (s.hue - 0.5f) * 3.1415927f;
    const float saturation = s.saturation - 0.5f;
    if (hue != 0 || saturation != 0) {
        const float y = 0.299f * colour.r + 0.587f * colour.g + 0.114f * colour.b;
        const float cb = -0.168736f * colour.r - 0.331264f * colour.g + 0.5f * colour.b;
        const float cr = 0.5f * colour.r - 0.418688f * colour.g - 0.081312f * colour.b;
        const float k = 1 + saturation;
        const float cb2
            = std::min(std::max(k * (std::cos(hue) * cb + std::sin(hue) * cr), -0.5f), 0.5f);
        const float cr2
            = std::min(std::max(k * (std::cos(hue) * cr - std::sin(hue) * cb), -0.5f), 0.5f);
        colour = { y + 1.402f * cr2, y - 0.344136f * cb2 - 0.714136f * cr2, y + 1.772f * cb2 };
    }
    const float contrast = 1 + 0.4f * s.contrast;
    if (contrast != 1) {
        colour = { (colour.r - 0.5f) * contrast + 0.5f, (colour.g - 0.5f) * contrast + 0.5f,
                   (colour.b - 0.5f) * contrast + 0.5f };
    }
    return { clamp01(colour.r), clamp01(colour.g), clamp01(colour.b) };
}

AeCpuPicture lookupTablePicture(int levels, int tiles, AeRgb (*map)(AeRgb))
{
    const int size = levels * tiles;
    return AeCpuPicture::Make(size, size, [=](int x, int y, uint8_t *p) {
        const int tile = (y / levels) * tiles + x / levels;
        AeRgb c { (x % levels) / float(levels - 1), (y % levels) / float(levels - 1),
                  tile / float(levels - 1) };
        if (map != nullptr) {
            c = map(c);
        }
        p[0] = static_cast<uint8_t>(std::lround(clamp01(c.r) * 255));
        p[1] = static_cast<uint8_t>(std::lround(clamp01(c.g) * 255));
        p[2] = static_cast<uint8_t>(std::lround(clamp01(c.b) * 255));
        p[3] = 255;
    });
}

AeRgb lookupTable(const AeCpuPicture &table, AeRgb colour, int levels, int tiles, float base,
                  float scale)
{
    const float blue = colour.b * (levels - 1);
    const float low = std::floor(blue);
    const float high = std::ceil(blue);
    const float ou = base + scale * colour.r;
    const float ov = base + scale * colour.g;
    auto at = [&](float tile) {
        const float row = std::floor(tile / tiles);
        const float column = tile - tiles * row;
        return rgbOf(table.Sample(column / tiles + ou, row / tiles + ov));
    };
    return mixRgb(at(low), at(high), blue - low);
}

AeRgb lookup64(const AeCpuPicture &table, AeRgb colour)
{
    return lookupTable(table, colour, 64, 8, 0.0009765625f, 0.123046875f);
}

AeRgb lookup16(const AeCpuPicture &table, AeRgb colour)
{
    return lookupTable(table, colour, 16, 4, 0.0078125f, 0.234375f);
}
