/*
 * Works out on the CPU, in floating point, the colours that smoothing, colour tables, teeth
 * treatment and an edge-keeping skin pass produce. The per-pixel functions sample the picture
 * around one point: a ring of taps gives a weighted mean, smoothTowards turns it into a smoothed
 * colour, and table lookups and colour adjustments follow. beautyEdge instead builds whole
 * intermediate pictures, each rounded to bytes, before its final full-size pass.
 * lookupTablePicture lays out tables the way lookupTable reads them. Results depend on the
 * arguments alone, with no state kept between calls.
 */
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

// Running sums of a weighted mean. sum follows green alone, the channel that steers the smoothing,
// while colours follows all three. Both callers pass the centre's own green as g0, so sum equals
// colours.g.
struct Ring
{
    float total;
    float sum;
    AeRgb colours;
};

// Averages the centre and 20 taps, each offset being used with both signs. The weight function
// sees the centre's green, the tap's green and whether the tap is in the inner ring. Since the
// sums start with the centre's positive weight, total cannot be zero even when every tap is
// rejected.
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

// Evens out small spots by moving a pixel against its difference from the local mean m. r enters
// twice, in the gain and in the last mix, so the effect grows faster than linearly; r = 0 returns
// c unchanged.
AeRgb smoothTowards(const AeRgb &c, float g0, float m, float r)
{
    float h = g0 - m + 0.5f;
    for (int i = 0; i < 5; ++i) {
        // Drives the difference away from the middle. A flat area stays at 0.5, while 0.4 goes to
        // 0.32, 0.205, 0.084, 0.014 and then nearly 0.
        h = h <= 0.5f ? 2 * h * h : 1 - 2 * (1 - h) * (1 - h);
    }
    // a is at least 1, so the result is c + (a - 1) * (c - h): spots darker than their
    // surroundings (h near 0) get lighter and brighter ones get darker. With m = 1 and r = 1 the
    // gain is 1.07, and 0.5 with h = 0 becomes 0.535.
    const float a = 1 + std::pow(m, 0.3f) * 0.07f * r;
    AeRgb out { clamp01(c.r * a + h * (1 - a)), clamp01(c.g * a + h * (1 - a)),
                clamp01(c.b * a + h * (1 - a)) };
    // The two mixes together weigh the change by g0 to the power 0.72, so dark pixels such as hair
    // keep more of their own colour and black stays as it is.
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
    // A tap counts less the more its green differs from the centre's, and not at all from a
    // difference of 5/18 on, which keeps edges out of the mean. The centre weighs 2.5 times this
    // value.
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
    // The other row splits the strength range. The lower half takes the spot smoothing to its full
    // effect, and the upper half adds a blend towards the mean colour: 0.75 gives full smoothing
    // and a blend of 0.5, while 0.3 gives smoothing of 0.6 and no blend.
    const AeRgb out = smoothTowards(c, c.g, mean.g, clamp01(2 * strength));
    AeRgb toward = mixRgb(out, mean, std::pow(c.g, 0.33f));
    toward = mixRgb(out, toward, std::pow(c.g, 0.39f));
    return mixRgb(out, toward, clamp01((strength - 0.5f) * 2));
}

// Applies smoothing, whitening table, filter table, hue and saturation, then contrast. The tables
// come while the colour is still within 0 to 1, which their tile arithmetic needs; the later steps
// can leave that range, hence the clamp at the end.
AeRgb beautyAt(const AeCpuPicture &picture, float u, float v, float stepU, float stepV,
               const AeBeautySettings &s)
{
    const AeRgb c = rgbOf(picture.Sample(u, v));
    const Ring r
        = ring(picture, u, v, stepU, stepV, c.g, 0.2f, c, [](float g0, float t, bool inner) {
              // Falls to zero at a green difference of 1 / 3.6, about 0.278. In a flat area the
              // weights add up to 0.2 + 12 * 0.08 + 8 * 0.12 = 2.12.
              return (inner ? 0.12f : 0.08f) * (1 - std::min(std::fabs(g0 - t) * 3.6f, 1.0f));
          });
    AeRgb colour = smoothTowards(c, c.g, r.sum / r.total, s.smoothing);
    if (s.whiteningTable != nullptr) {
        colour = mixRgb(colour, lookup16(*s.whiteningTable, colour), s.whitening);
    }
    if (s.filterTable != nullptr) {
        colour = mixRgb(colour, lookup64(*s.filterTable, colour), s.filter);
    }
    // 0.5 is neutral for both settings, and 0 to 1 turns the hue by -90 to 90 degrees. The neutral
    // case skips the block, as going to luma and chroma and back with rounded coefficients would
    // shift the colour slightly.
    const float hue = (s.hue - 0.5f) * 3.1415927f;
    const float saturation = s.saturation - 0.5f;
    if (hue != 0 || saturation != 0) {
        const float y = 0.299f * colour.r + 0.587f * colour.g + 0.114f * colour.b;
        const float cb = -0.168736f * colour.r - 0.331264f * colour.g + 0.5f * colour.b;
        const float cr = 0.5f * colour.r - 0.418688f * colour.g - 0.081312f * colour.b;
        // Scales chroma from 0.5 to 1.5 times for settings from 0 to 1. Luma is left alone.
        const float k = 1 + saturation;
        const float cb2
            = std::min(std::max(k * (std::cos(hue) * cb + std::sin(hue) * cr), -0.5f), 0.5f);
        const float cr2
            = std::min(std::max(k * (std::cos(hue) * cr - std::sin(hue) * cb), -0.5f), 0.5f);
        colour = { y + 1.402f * cr2, y - 0.344136f * cb2 - 0.714136f * cr2, y + 1.772f * cb2 };
    }
    // Stretches around mid grey, with 0 as neutral. At 1 the factor is 1.4, so 0.75 becomes 0.85.
    const float contrast = 1 + 0.4f * s.contrast;
    if (contrast != 1) {
        colour = { (colour.r - 0.5f) * contrast + 0.5f, (colour.g - 0.5f) * contrast + 0.5f,
                   (colour.b - 0.5f) * contrast + 0.5f };
    }
    return { clamp01(colour.r), clamp01(colour.g), clamp01(colour.b) };
}

// Draws a table as tiles * tiles squares: red runs across a square, green down it, and blue picks
// the square. tiles * tiles must equal levels for blue to end at 1. With 64 and 8, pixel (70, 3)
// lies in tile 1 and holds 6/63, 3/63, 1/63. A null map gives the table that changes nothing.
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
    // The base is half a texel of a 512-pixel table and the scale is one tile less a whole texel.
    // Red or green at 0 and 1 thus hit the centres of the tile's outer texels, and filtering does
    // not pull in the neighbouring tile. lookup16 does the same for 64 pixels.
    return lookupTable(table, colour, 64, 8, 0.0009765625f, 0.123046875f);
}

AeRgb lookup16(const AeCpuPicture &table, AeRgb colour)
{
    return lookupTable(table, colour, 16, 4, 0.0078125f, 0.234375f);
}

// The mask's red drives the table and its green the sharpening, each scaled by its own ratio.
// Alpha passes through from the input.
AeRgba teethAt(const AeCpuPicture &input, float u, float v, const AeRgba &mask,
               const AeCpuPicture *table, float ratioX, float ratioY, float stepU, float stepV)
{
    const AeRgba base = input.Sample(u, v);
    AeRgb colour = rgbOf(base);
    if (mask.r > 0 && table != nullptr) {
        colour = mixRgb(rgbOf(base), lookup64(*table, rgbOf(base)), ratioX * mask.r);
    }
    if (mask.g > 0) {
        AeRgb blurred { 0, 0, 0 };
        for (int n = -2; n <= 2; ++n) {
            for (int m = -2; m <= 2; ++m) {
                const AeRgba s = input.Sample(u + n * stepU, v + m * stepV);
                blurred.r += s.r * 0.04f;
                blurred.g += s.g * 0.04f;
                blurred.b += s.b * 0.04f;
            }
        }
        // Doubles the distance from the 5 x 5 mean but keeps the lighter value. With a mean of
        // 0.5, a colour of 0.6 becomes 0.7, while 0.4 would drop to 0.3 and therefore stays at
        // 0.4.
        const AeRgb sharp { std::max(colour.r, clamp01(blurred.r + (colour.r - blurred.r) * 2)),
                            std::max(colour.g, clamp01(blurred.g + (colour.g - blurred.g) * 2)),
                            std::max(colour.b, clamp01(blurred.b + (colour.b - blurred.b) * 2)) };
        colour = mixRgb(colour, sharp, ratioY * mask.g);
    }
    return { clamp01(colour.r), clamp01(colour.g), clamp01(colour.b), base.a };
}

namespace {

uint8_t toByte(float x)
{
    return static_cast<uint8_t>(std::lround(clamp01(x) * 255.0f));
}

// One pass into a w x h RGBA8 target: fill(u, v) at each pixel centre, alpha 1.
template<typename Fill>
AeCpuPicture pass(int w, int h, Fill fill)
{
    return AeCpuPicture::Make(w, h, [&](int x, int y, uint8_t *p) {
        const AeRgb c = fill((x + 0.5f) / w, (y + 0.5f) / h);
        p[0] = toByte(c.r);
        p[1] = toByte(c.g);
        p[2] = toByte(c.b);
        p[3] = 255;
    });
}

// A nine-tap mean along one axis; callers run it once per direction to cover a square. The factor
// falls just short of 1/9, but full white still rounds to 255.
AeCpuPicture blur9(const AeCpuPicture &source, int w, int h, float du, float dv)
{
    return pass(w, h, [&](float u, float v) {
        AeRgb sum { 0, 0, 0 };
        for (int k = -4; k <= 4; ++k) {
            const AeRgba s = source.Sample(u + k * du, v + k * dv);
            sum.r += s.r;
            sum.g += s.g;
            sum.b += s.b;
        }
        return AeRgb { sum.r * 0.1111f, sum.g * 0.1111f, sum.b * 0.1111f };
    });
}

// Nothing outside the open range; inside it, a ramp from about 0 at low to half the strength near
// high, since callers pass width as high - low. For 0.1254 to 0.1647, a g of 0.145 gives about a
// quarter of the strength.
float band(float g, float low, float high, float width, float strength)
{
    return g > low && g < high ? strength * 0.5f * (1 - std::fabs(g - high) / width) : 0.0f;
}

// Same layout as lookup64 but with shorter constants, so the top of a tile is read slightly before
// its last texel's centre. Swapping in lookup64 would change results a little.
AeRgb edgeLookup(const AeCpuPicture &table, AeRgb colour)
{
    return lookupTable(table, colour, 64, 8, 0.000976563f, 0.123f);
}

} // namespace

// Quarter-size passes build a local mean and a local variance, and the full-size pass then smooths
// where the variance is low. Both sides of the input must be at least 4 pixels, because the
// quarter sizes are used as divisors.
AeCpuPicture beautyEdge(const AeCpuPicture &input, const AeCpuPicture *mask,
                        const AeEdgeSettings &s)
{
    const int w4 = input.width >> 2;
    const int h4 = input.height >> 2;
    const bool landscape = w4 > h4;
    const float offsetX = (1.0f / w4) * (landscape ? 1.5f : 0.635f);
    const float offsetY = (1.0f / h4) * (landscape ? 0.635f : 1.5f);
    const AeCpuPicture horizontal = blur9(input, w4, h4, offsetX, 0);
    const AeCpuPicture mean = blur9(horizontal, w4, h4, 0, offsetY);
    const AeCpuPicture difference = pass(w4, h4, [&](float u, float v) {
        const AeRgba o = input.Sample(u, v);
        const AeRgba m = mean.Sample(u, v);
        // Scaled up before squaring so that small differences survive storage in bytes: 0.1
        // becomes 0.36, and from 1/6 on the value is full.
        const float d[3] = { (o.r - m.r) * 6, (o.g - m.g) * 6, (o.b - m.b) * 6 };
        return AeRgb { std::min(d[0] * d[0], 1.0f), std::min(d[1] * d[1], 1.0f),
                       std::min(d[2] * d[2], 1.0f) };
    });
    const AeCpuPicture varianceHorizontal = blur9(difference, w4, h4, offsetX, 0);
    const AeCpuPicture variance = blur9(varianceHorizontal, w4, h4, 0, offsetY);

    const int w = input.width;
    const int h = input.height;
    return AeCpuPicture::Make(w, h, [&](int x, int y, uint8_t *p) {
        const float u = (x + 0.5f) / w;
        const float v = (y + 0.5f) / h;
        const AeRgb o = rgbOf(input.Texel(x, y));
        const AeRgb m = rgbOf(mean.Sample(u, v));
        const AeRgba vv = variance.Sample(u, v);
        // Read by pixel position, so the mask must match the input's size. Without one, the zeros
        // skip the face branch and leave the skin test to decide.
        const AeRgba k = mask != nullptr ? mask->Texel(x, y) : AeRgba { 0, 0, 0, 0 };
        // Leaves dark areas alone: nothing is smoothed up to a mean red of 0.3. A pixel red of 0.6
        // with a mean of 0.5 gives (0.4 - 0.2) * 4 = 0.8.
        const float value = clamp01((std::min(o.r, m.r - 0.1f) - 0.2f) * 4);
        const float var = (vv.r + vv.g + vv.b) * 0.3333f;
        // High variance means an edge or texture and lowers the strength; a variance of 0.1 halves
        // it.
        float strength = (1 - var / (var + 0.1f)) * value * s.smoothing;
        if (k.r > 0.92f) {
            strength = clamp01(strength * 1.3f * k.r);
            // The mask's green marks regions by value range, and the ranges do not overlap, so at
            // most one of the three adds to a pixel.
            strength = clamp01(strength + band(k.g, 0.1254f, 0.1647f, 0.0393f, s.foreheadWrinkles));
            strength = clamp01(strength + band(k.g, 0.2901f, 0.3295f, 0.0394f, s.darkCircles));
            strength = clamp01(strength + band(k.g, 0.7803f, 0.8199f, 0.0396f, s.smileLines));
        }
        AeRgb r = mixRgb(o, m, strength);
        const float sx = 1.0f / w;
        const float sy = 1.0f / h;
        auto g = [&](float du, float dv) {
            return input.Sample(u + du, v + dv).g;
        };
        // The 3 x 3 weights sum to 1, so hp is exactly the mid value 0.5 where green is flat and
        // carries fine detail elsewhere.
        const float smooth = 0.25f * o.g + 0.125f * (g(sx, 0) + g(-sx, 0) + g(0, sy) + g(0, -sy))
            + 0.0625f * (g(sx, sy) + g(sx, -sy) + g(-sx, sy) + g(-sx, -sy));
        const float hp = o.g - smooth + 0.5f;
        // Puts the input's detail back on the smoothed colour: hp = 0.5 leaves r as it is, and hp
        // = 0.55 lifts 0.6 to 0.7. Each branch below clamps the one end that its sign of detail
        // can cross.
        const AeRgb t { 2 * hp + r.r - 1, 2 * hp + r.g - 1, 2 * hp + r.b - 1 };
        const AeRgb c = hp >= 0.5f
            ? AeRgb { std::min(t.r, 1.0f), std::min(t.g, 1.0f), std::min(t.b, 1.0f) }
            : AeRgb { std::max(t.r, 0.0f), std::max(t.g, 0.0f), std::max(t.b, 0.0f) };
        r = mixRgb(r, c, s.sharpening);
        const float high = std::max({ o.r, o.g, o.b });
        const float low = std::min({ o.r, o.g, o.b });
        const bool skin = o.r > 0.3725f && o.g > 0.1568f && o.b > 0.078f && o.r > o.g && o.r > o.b
            && high - low > 0.0588f && std::fabs(o.r - o.g) > 0.0588f;
        // The larger of mask and skin colour test wins, so unmasked skin gets 0.7 of the result
        // and other areas still get 0.1.
        AeRgb out = mixRgb(o, r, std::max(k.r, skin ? 0.7f : 0.1f));
        // The tables act on the whole picture, as they come after the skin mix. The red table
        // reads the already whitened colour, so the two steps cannot be swapped.
        if (s.whiteTable != nullptr) {
            out = mixRgb(out, edgeLookup(*s.whiteTable, out), s.whitening);
        }
        if (s.redTable != nullptr) {
            out = mixRgb(out, edgeLookup(*s.redTable, out), s.reddening);
        }
        p[0] = toByte(out.r);
        p[1] = toByte(out.g);
        p[2] = toByte(out.b);
        p[3] = 255;
    });
}
