// The colour filters on a software GL context, as one table of cases each compared pixel by
// pixel with a CPU evaluation of the filter's formula (within 2/255), and known answers
// (identities, red turned to cyan, the tritone's middle colour, white from YUV) that do not
// lean on the references.
#include "AeGLTestFixture.h"

#include "effects/AeEffectGuids.h"
#include "engine/AeEffectCatalog.h"
#include "engine/AeFrameBuffer.h"
#include "engine/AeGLUtils.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using namespace AE_TL;

namespace {

// Checks the colour filters one case at a time, each drawn on a 16 by 8 picture and set against
// the same formula worked out in C++. allCases() pairs a filter id, an input picture and property
// values with a Reference that gives the wanted colour of a pixel. The parameterized test creates
// the filter, sets the properties, initializes it, draws into m_target and reads the result back.
// Inputs are named by a Pic value, from which the texture and the CPU copy are generated
// separately, so both sides must be changed together. The YUV cases take their colour from planes,
// and their reference ignores the input texel.
constexpr int kW = 16;
constexpr int kH = 8;

// The formulas work on colour alone; withAlpha puts the alpha back afterwards.
struct Rgb
{
    float r;
    float g;
    float b;
};

// None stands for no texture, and as the third plane it also tells yuvReference that the chroma
// shares one two-channel plane.
enum class Pic {
    None,
    Colours,
    Red,
    MidGrey,
    PlaneY,
    PlaneU,
    PlaneV,
    PlaneUV,
    PlaneWhiteY,
    PlaneHalf
};

// Saturated and greyish colours, dark to bright, alpha falling down the rows.
AeCpuPicture coloursPicture()
{
    // One entry per row, so the list has to grow with kH. The varied alpha shows up a filter that
    // should pass alpha through but changes it.
    static const int kAlpha[kH] = { 255, 255, 255, 230, 200, 160, 100, 40 };
    return AeCpuPicture::Make(kW, kH, [](int x, int y, uint8_t *p) {
        // The modulo wraps the ramps into a byte, giving neighbouring pixels unrelated colours: at
        // y = 0, x = 6 gives 222 and x = 7 gives 259 % 256 = 3.
        p[0] = static_cast<uint8_t>((x * 37 + y * 11) % 256);
        p[1] = static_cast<uint8_t>((x * x * 3 + y * 29) % 256);
        p[2] = static_cast<uint8_t>(255 - ((x * 23 + y * 41) % 256));
        p[3] = static_cast<uint8_t>(kAlpha[y]);
    });
}

AeCpuPicture flatPicture(uint8_t r, uint8_t g, uint8_t b)
{
    return AeCpuPicture::Make(kW, kH, [=](int, int, uint8_t *p) {
        p[0] = r;
        p[1] = g;
        p[2] = b;
        p[3] = 255;
    });
}

// Channels are interleaved and rows follow one another without padding, so value (x, y, c) lands
// at (y * kW + x) * channels + c.
std::vector<uint8_t> plane(int channels, const std::function<int(int x, int y, int c)> &value)
{
    std::vector<uint8_t> bytes;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            for (int c = 0; c < channels; ++c) {
                bytes.push_back(static_cast<uint8_t>(value(x, y, c)));
            }
        }
    }
    return bytes;
}

// Plane bytes at (x, y), channel c, as 0..1.
float planeAt(Pic pic, int x, int y, int c = 0)
{
    // The ramps are chosen to stay inside a byte without clamping: Y runs from 20 to 236, U from
    // 60 to 219, V from 200 down to 32. A larger kW or kH would push Y past 255.
    switch (pic) {
    case Pic::PlaneY:
        return (20 + x * 13 + y * 3) / 255.0f;
    case Pic::PlaneU:
        return (60 + x * 5 + y * 12) / 255.0f;
    case Pic::PlaneV:
        return (200 - x * 7 - y * 9) / 255.0f;
    case Pic::PlaneUV:
        return c == 0 ? (90 + x * 6) / 255.0f : (170 - y * 14) / 255.0f;
    case Pic::PlaneWhiteY:
        return 235 / 255.0f;
    case Pic::PlaneHalf:
        return 128 / 255.0f;
    default:
        return 0.0f;
    }
}

float luma(const Rgb &c)
{
    return 0.2125f * c.r + 0.7154f * c.g + 0.0721f * c.b;
}

float clamp01(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

Rgb clamp01(const Rgb &c)
{
    return { clamp01(c.r), clamp01(c.g), clamp01(c.b) };
}

// t = 0 gives a and t = 1 gives b; t is not clamped.
Rgb mixRgb(const Rgb &a, const Rgb &b, float t)
{
    return { a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t };
}

// Hue in turns (0..1) of a colour with maximum mx and spread d.
float hueOf(const Rgb &c, float mx, float d)
{
    // A grey has no hue, and returning early avoids dividing by a zero spread.
    if (d <= 0.0f) {
        return 0.0f;
    }
    float h = 0.0f;
    // Exact comparison works because mx is a copy of one of the channels. On a tie red is taken
    // before green, and green before blue.
    if (mx == c.r) {
        h = (c.g - c.b) / d;
    } else if (mx == c.g) {
        h = (c.b - c.r) / d + 2.0f;
    } else {
        h = (c.r - c.g) / d + 4.0f;
    }
    h /= 6.0f;
    // With red largest and blue above green the value is negative, and subtracting the floor wraps
    // it round: (1, 0, 0.5) gives -0.5 / 6 = -0.083, which becomes 0.917.
    return h - std::floor(h);
}

// Chroma-1 colour of a hue by its sector.
Rgb hueColour(float h)
{
    const float h6 = (h - std::floor(h)) * 6.0f;
    // x is the channel that rises or falls within a sector: h = 1/12 gives h6 = 0.5 and x = 0.5,
    // so the colour is (1, 0.5, 0).
    const float x = 1.0f - std::fabs(std::fmod(h6, 2.0f) - 1.0f);
    // A tiny negative hue can round to a full turn and make h6 exactly 6; the modulo sends it back
    // to sector 0.
    switch (static_cast<int>(h6) % 6) {
    case 0:
        return { 1, x, 0 };
    case 1:
        return { x, 1, 0 };
    case 2:
        return { 0, 1, x };
    case 3:
        return { 0, x, 1 };
    case 4:
        return { x, 0, 1 };
    default:
        return { 1, 0, x };
    }
}

void toHsl(const Rgb &c, float &h, float &s, float &l)
{
    const float mx = std::max({ c.r, c.g, c.b });
    const float mn = std::min({ c.r, c.g, c.b });
    l = (mx + mn) / 2.0f;
    // The small term keeps black and white, where the rest of the divisor is 0, from becoming 0 /
    // 0; their saturation comes out as 0.
    s = (mx - mn) / (1.0f - std::fabs(mx + mn - 1.0f) + 1e-10f);
    h = hueOf(c, mx, mx - mn);
}

Rgb fromHsl(float h, float s, float l)
{
    // Chroma is greatest at half lightness and falls to 0 at black and white. For h = 0.5, s = 1,
    // l = 0.5 it is 1 and m is 0, which gives cyan (0, 1, 1).
    const float chroma = (1.0f - std::fabs(2.0f * l - 1.0f)) * s;
    const Rgb k = hueColour(h);
    const float m = l - chroma / 2.0f;
    return { m + chroma * k.r, m + chroma * k.g, m + chroma * k.b };
}

Rgb fromHsv(float h, float s, float v)
{
    const Rgb k = hueColour(h);
    // s = 0 leaves a grey of value v, and s = 1 leaves the pure hue scaled by v.
    return { v * (1 - s + s * k.r), v * (1 - s + s * k.g), v * (1 - s + s * k.b) };
}

// One property to set before drawing. values must hold at least one number because the test reads
// values[0] for every type; a texture other than None takes the place of that number in an int
// property.
struct Prop
{
    int index;
    int type;
    std::vector<float> values;
    Pic texture = Pic::None;
};

// Expected colour (premultiplied as drawn) from the input texel c at texture row v.
using Reference = std::function<AeRgba(const AeRgba &c, int x, int y)>;

// name also becomes part of the gtest name, so it must be unique and made of letters, digits and
// underscores. tolerance is the permitted difference per channel in steps of 1/255.
struct ColourCase
{
    std::string name;
    const char *guid;
    Pic input;
    std::vector<Prop> props;
    Reference expected;
    int tolerance = 2;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of ColourCase;
// failures then print the name instead of raw bytes.
void PrintTo(const ColourCase &c, std::ostream *os)
{
    *os << c.name;
}

Rgb rgbOf(const AeRgba &c)
{
    return { c.r, c.g, c.b };
}

AeRgba withAlpha(const Rgb &c, float a)
{
    return { c.r, c.g, c.b, a };
}

// Turns a colour formula into a Reference that keeps the input's alpha. v is the centre of the
// row, 0.0625 for y = 0 and 0.9375 for y = 7. The closure holds a copy of f because it outlives
// the call.
Reference perPixel(const std::function<Rgb(const Rgb &c, float v)> &f)
{
    return [f](const AeRgba &c, int, int y) {
        return withAlpha(f(rgbOf(c), (y + 0.5f) / kH), c.a);
    };
}

// For known answers: the expected colour does not depend on the input or the position, so a
// mistake in the formulas above cannot hide one in the filter.
Reference constant(const AeRgba &value)
{
    return [value](const AeRgba &, int, int) {
        return value;
    };
}

Rgb contrast(const Rgb &c, float lightness, float amount)
{
    // Contrast pivots on 0.5 and lightness is added afterwards. For lightness 40 and amount 90, k
    // is 1.45 and l is 0.133, so a channel of 0.2 becomes -0.3 * 1.45 + 0.5 + 0.133 = 0.198.
    const float k = amount / 200.0f + 1.0f;
    const float l = lightness / 300.0f;
    return clamp01(Rgb { (c.r - 0.5f) * k + 0.5f + l, (c.g - 0.5f) * k + 0.5f + l,
                         (c.b - 0.5f) * k + 0.5f + l });
}

Rgb colourAdjust(const Rgb &in, float r, float g, float b, float contrastProp, float saturation)
{
    // Each control is neutral at 0.5; a red control of 0.6 adds 0.2. The order matters: shift and
    // clamp, then contrast, then saturation, each working on the result of the one before.
    Rgb c = clamp01(Rgb { in.r + (r - 0.5f) * 2, in.g + (g - 0.5f) * 2, in.b + (b - 0.5f) * 2 });
    const float mx = std::max({ c.r, c.g, c.b });
    const float d = mx - std::min({ c.r, c.g, c.b });
    const float k = (contrastProp - 0.5f) * 2 + 1;
    // Lowered contrast scales the largest channel toward black, while raised contrast stretches it
    // about 0.5. A contrast of 0.3 gives k = 0.6 and takes 0.5 to 0.3; 0.8 gives k = 1.6 and
    // leaves 0.5 where it is.
    float v = k < 1 ? mx * k : (mx - 0.5f) * k + 0.5f;
    c = fromHsv(hueOf(c, mx, d), d / (mx + 1e-10f), clamp01(v));
    // Positive values push the channels away from the grey y and negative ones pull them toward
    // it: 0.8 gives 0.6, and 0.2 gives -0.6.
    const float s = (saturation - 0.5f) * 2;
    const float y = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
    return clamp01(Rgb { c.r + s * (c.r - y), c.g + s * (c.g - y), c.b + s * (c.b - y) });
}

Rgb colourBalance(const Rgb &c, const Rgb &shadows, const Rgb &mid, const Rgb &high, bool keep)
{
    const float a = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
    // The three weights follow the brightness a of the input. On black a shadow setting of 100
    // adds 0.5 and the others add nothing; at a = 0.5 a midtone setting of 100 adds 0.125.
    const float ws = (1 - a) * (1 - a) * 0.005f;
    const float wm = a * (1 - a) * 0.005f;
    const float wh = a * a * 0.005f;
    Rgb n = clamp01(Rgb { c.r + shadows.r * ws + mid.r * wm + high.r * wh,
                          c.g + shadows.g * ws + mid.g * wm + high.g * wh,
                          c.b + shadows.b * ws + mid.b * wm + high.b * wh });
    if (keep) {
        float h = 0, s = 0, l = 0;
        toHsl(n, h, s, l);
        // Hue and saturation come from the shifted colour, but the lightness is replaced by the
        // input's weighted brightness a, so l from toHsl goes unused.
        n = fromHsl(h, s, a);
    }
    return n;
}

Rgb inverted(const Rgb &c, bool invert)
{
    return invert ? Rgb { 1 - c.r, 1 - c.g, 1 - c.b } : c;
}

Rgb hsl(const Rgb &in, float hueDegrees, float lightness, float saturation, bool invert)
{
    float h = 0, s = 0, l = 0;
    toHsl(inverted(in, invert), h, s, l);
    h += hueDegrees / 360.0f;
    // Saturation and lightness are added, not multiplied: -25 takes 0.25 off the saturation,
    // whatever it was.
    return fromHsl(h - std::floor(h), clamp01(s + saturation * 0.01f),
                   clamp01(l + lightness * 0.01f));
}

Rgb hslEx(const Rgb &in, float v, float hueDegrees, float lightness, float saturation, bool invert)
{
    const Rgb c = inverted(in, invert);
    const float y = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
    const float cb = -0.1687f * c.r - 0.3313f * c.g + 0.5f * c.b;
    const float cr = 0.5f * c.r - 0.4187f * c.g - 0.0813f * c.b;
    // The hue turn is a rotation of the (cb, cr) pair, and the row coordinate v is added to the
    // angle in radians. Even at hue 0 the top row therefore turns by 0.0625 and the bottom one by
    // 0.9375.
    const float t = hueDegrees * 3.14159265f / 180.0f + v;
    // Unlike in hsl, saturation is a factor here: 30 multiplies the chroma by 1.3.
    const float f = saturation * 0.01f + 1;
    const float y2 = clamp01(y + lightness * 0.01f);
    const float cb2 = std::clamp(f * (std::cos(t) * cb + std::sin(t) * cr), -0.5f, 0.5f);
    const float cr2 = std::clamp(f * (std::cos(t) * cr - std::sin(t) * cb), -0.5f, 0.5f);
    // The result can leave 0..1; the cases clamp it before comparing.
    return { y2 + 1.402f * cr2, y2 - 0.34414f * cb2 - 0.71414f * cr2, y2 + 1.772f * cb2 };
}

Rgb tritone(const Rgb &c, const Rgb &bright, const Rgb &middle, const Rgb &dark)
{
    const float l = luma(c);
    const float b = std::max(l - 0.5f, 0.0f) * 2;
    const float d = std::max(0.5f - l, 0.0f) * 2;
    const float m = (0.5f - std::fabs(l - 0.5f)) * 2;
    // The mixes are applied in order, so later ones cover earlier ones. At l = 0.5 only m is set,
    // to 1, and the middle colour replaces everything; at l = 0.75, b and m are both 0.5, leaving
    // a quarter input, a quarter bright and half middle.
    return mixRgb(mixRgb(mixRgb(c, bright, b), middle, m), dark, d);
}

// Textbook coefficients, independent of the engine's table.
Rgb yuvToRgb(int code, float y, float u, float v)
{
    // Chroma is stored around 0.5, so it is centred before the coefficients apply.
    u -= 0.5f;
    v -= 0.5f;
    if (code == 1) {
        // Luma is offset before scaling: a Y of 235 / 255 = 0.9216 gives 1.164 * 0.8591 = 1.0, the
        // white expected by YuvCode1VideoWhite.
        y = 1.164f * (y - 0.0625f);
        return { y + 1.596f * v, y - 0.392f * u - 0.813f * v, y + 2.017f * u };
    }
    if (code == 2) {
        return { y + 1.402f * v, y - 0.344f * u - 0.714f * v, y + 1.772f * u };
    }
    y = 1.164f * y;
    return { y + 1.793f * v, y - 0.213f * u - 0.533f * v, y + 2.112f * u };
}

Reference yuvReference(int code, Pic py, Pic pu, Pic pv)
{
    // Capturing by value is needed because the closure is called long after the arguments are
    // gone.
    return [=](const AeRgba &, int x, int y) {
        const bool twoPlanes = pv == Pic::None;
        const float u = planeAt(pu, x, y, 0);
        const float v = twoPlanes ? planeAt(pu, x, y, 1) : planeAt(pv, x, y);
        // The planes carry no alpha, so the expected picture is opaque.
        return withAlpha(clamp01(yuvToRgb(code, planeAt(py, x, y), u, v)), 1.0f);
    };
}

Prop colourProp(int index, float r, float g, float b, float a = 1.0f)
{
    return { index, AePropColor, { r, g, b, a } };
}

Prop floatProp(int index, float value)
{
    return { index, AePropFloat, { value } };
}

// The number is kept as a float like other values and cast back to an integer when the property is
// set.
Prop intProp(int index, float value, Pic texture = Pic::None)
{
    return { index, AePropInt, { value }, texture };
}

// gtest evaluates this while registering tests, before a fixture has run, so it must not touch GL.
// Textures are only named by Pic here and made inside the test.
std::vector<ColourCase> allCases()
{
    const Rgb fill { 0.2f, 0.4f, 0.6f };
    const Rgb bright { 1.0f, 0.9f, 0.3f };
    const Rgb middle { 0.2f, 0.6f, 0.4f };
    const Rgb dark { 0.1f, 0.0f, 0.4f };
    std::vector<ColourCase> cases = {
        { "Gray", kGuidGray, Pic::Colours, {}, perPixel([](const Rgb &c, float) {
              return Rgb { luma(c), luma(c), luma(c) };
          }) },
        { "Bgra", kGuidBgra, Pic::Colours, {}, perPixel([](const Rgb &c, float) {
              return Rgb { c.b, c.g, c.r };
          }) },
        { "ColorInTheInputsAlpha",
          kGuidColor,
          Pic::Colours,
          { colourProp(1, 0.2f, 0.4f, 0.6f, 0.8f) },
          [=](const AeRgba &c, int, int) {
              // Only the input's alpha counts. The property's alpha of 0.8 scales the output alpha
              // but not the colour: with an input alpha of 0.5 the result is (0.1, 0.2, 0.3, 0.4).
              return AeRgba { fill.r * c.a, fill.g * c.a, fill.b * c.a, 0.8f * c.a };
          } },
        { "ContrastIdentity",
          kGuidContrast,
          Pic::Colours,
          {},
          [](const AeRgba &c, int, int) {
              // No property is set, so this checks that the filter's defaults leave the picture
              // alone.
              return c;
          } },
        { "ContrastAndLightness",
          kGuidContrast,
          Pic::Colours,
          { floatProp(1, 40), floatProp(2, 90) },
          perPixel([](const Rgb &c, float) { return contrast(c, 40, 90); }) },
        { "ContrastLowered",
          kGuidContrast,
          Pic::Colours,
          { floatProp(1, -60), floatProp(2, -120) },
          perPixel([](const Rgb &c, float) { return contrast(c, -60, -120); }) },
        { "ColorAdjustIdentity",
          kGuidColorAdjust,
          Pic::Colours,
          {},
          [](const AeRgba &c, int, int) {
              return c;
          } },
        { "ColorAdjustShiftsAndSaturates",
          kGuidColorAdjust,
          Pic::Colours,
          { floatProp(1, 0.6f), floatProp(2, 0.45f), floatProp(4, 0.3f), floatProp(5, 0.8f) },
          perPixel(
              [](const Rgb &c, float) { return colourAdjust(c, 0.6f, 0.45f, 0.5f, 0.3f, 0.8f); }) },
        { "ColorAdjustRaisedContrastDesaturates",
          kGuidColorAdjust,
          Pic::Colours,
          { floatProp(3, 0.4f), floatProp(4, 0.8f), floatProp(5, 0.2f) },
          perPixel(
              [](const Rgb &c, float) { return colourAdjust(c, 0.5f, 0.5f, 0.4f, 0.8f, 0.2f); }) },
        { "ColorBalanceShadowsRedOnBlackAndWhite",
          kGuidColorBalance,
          Pic::Colours,
          { floatProp(1, 100) },
          perPixel([](const Rgb &c, float) {
              return colourBalance(c, { 100, 0, 0 }, { 0, 0, 0 }, { 0, 0, 0 }, false);
          }) },
        { "ColorBalanceAllRanges",
          kGuidColorBalance,
          Pic::Colours,
          { floatProp(2, 60), floatProp(3, -40), floatProp(4, -80), floatProp(6, 50),
            floatProp(7, 30), floatProp(9, -70) },
          perPixel([](const Rgb &c, float) {
              // Properties 1 to 3 are the shadows' red, green and blue, 4 to 6 the midtones', 7 to
              // 9 the highlights', and 10 keeps the lightness. Those not set are expected to count
              // as 0.
              return colourBalance(c, { 0, 60, -40 }, { -80, 0, 50 }, { 30, 0, -70 }, false);
          }) },
        { "ColorBalanceKeepsLightness",
          kGuidColorBalance,
          Pic::Colours,
          { floatProp(1, 80), floatProp(5, -60), floatProp(9, 40), intProp(10, 1) },
          perPixel([](const Rgb &c, float) {
              return colourBalance(c, { 80, 0, 0 }, { 0, -60, 0 }, { 0, 0, 40 }, true);
          }) },
        { "HslHue180TurnsRedToCyan",
          kGuidHsl,
          Pic::Red,
          { floatProp(1, 180) },
          constant({ 0, 1, 1, 1 }) },
        { "HslShifts",
          kGuidHsl,
          Pic::Colours,
          { floatProp(1, 75), floatProp(2, 10), floatProp(3, -25) },
          perPixel([](const Rgb &c, float) { return hsl(c, 75, 10, -25, false); }) },
        { "HslInverted",
          kGuidHsl,
          Pic::Colours,
          { floatProp(1, -30), floatProp(3, 20), intProp(4, 1) },
          perPixel([](const Rgb &c, float) { return hsl(c, -30, 0, 20, true); }) },
        { "HslExZeroStillTurnsWithTheRow",
          kGuidHslEx,
          Pic::Colours,
          {},
          perPixel([](const Rgb &c, float v) { return clamp01(hslEx(c, v, 0, 0, 0, false)); }) },
        { "HslExShifts",
          kGuidHslEx,
          Pic::Colours,
          { floatProp(1, 50), floatProp(2, -8), floatProp(3, 30), intProp(4, 1) },
          perPixel([](const Rgb &c, float v) { return clamp01(hslEx(c, v, 50, -8, 30, true)); }) },
        { "HslColorAtATime",
          kGuidHslColor,
          Pic::Colours,
          { { 1, AePropInt64, { 1234 } } },
          perPixel([](const Rgb &c, float) {
              // The integer 1234 enters as 1.234, and half of it shifts the hue; black therefore
              // gets hue 0.617. Saturation and value are fixed at 1, so only the hue varies.
              const float h = (c.r + c.g + c.b) * 0.7f + 1.234f * 0.5f;
              return fromHsv(h - std::floor(h), 1, 1);
          }) },
        { "Threshold",
          kGuidThreshold,
          Pic::Colours,
          { floatProp(1, 0.4f) },
          perPixel([](const Rgb &c, float) {
              // A brightness equal to the threshold counts as above it.
              const float s = luma(c) >= 0.4f ? 1.0f : 0.0f;
              return Rgb { s, s, s };
          }) },
        { "ThresholdRgbInvertRedAndMix",
          kGuidThresholdRgb,
          Pic::Colours,
          { floatProp(1, 0.3f), floatProp(2, 0.6f), floatProp(3, 0.45f), intProp(4, 1),
            floatProp(7, 0.25f) },
          [](const AeRgba &c, int, int) {
              // Property 4 inverts red only, and does so before the mix. Property 7 then keeps a
              // quarter of the input: red 0.8 passes the threshold, is inverted to 0, and ends at
              // 0.2.
              const float r = 1.0f - (c.r >= 0.3f ? 1.0f : 0.0f);
              const float g = c.g >= 0.6f ? 1.0f : 0.0f;
              const float b = c.b >= 0.45f ? 1.0f : 0.0f;
              return AeRgba { r + (c.r - r) * 0.25f, g + (c.g - g) * 0.25f, b + (c.b - b) * 0.25f,
                              c.a };
          } },
        { "ThresholdRgbInvertRedGivesZeroAtOrAbove",
          kGuidThresholdRgb,
          Pic::Red,
          { intProp(4, 1) },
          constant({ 0, 0, 0, 1 }) },
        { "TritoneMidGreyIsTheMiddleColour",
          kGuidTritone,
          Pic::MidGrey,
          { colourProp(1, bright.r, bright.g, bright.b),
            colourProp(2, middle.r, middle.g, middle.b), colourProp(3, dark.r, dark.g, dark.b) },
          constant({ middle.r, middle.g, middle.b, 1 }) },
        { "Tritone",
          kGuidTritone,
          Pic::Colours,
          { colourProp(1, bright.r, bright.g, bright.b),
            colourProp(2, middle.r, middle.g, middle.b), colourProp(3, dark.r, dark.g, dark.b) },
          perPixel([=](const Rgb &c, float) { return tritone(c, bright, middle, dark); }) },
        { "YuvCode1VideoWhite",
          kGuidYuv,
          Pic::PlaneWhiteY,
          { intProp(1, 1), intProp(2, 0, Pic::PlaneHalf), intProp(3, 0, Pic::PlaneHalf) },
          constant({ 1, 1, 1, 1 }),
          1 },
    };
    // Runs the codes through both plane layouts; the suffix keeps the generated names unique.
    for (int code : { 0, 1, 2 }) {
        const std::string suffix = "Code" + std::to_string(code);
        cases.push_back(
            { "YuvThreePlanes" + suffix,
              kGuidYuv,
              Pic::PlaneY,
              { intProp(1, code), intProp(2, 0, Pic::PlaneU), intProp(3, 0, Pic::PlaneV) },
              yuvReference(code, Pic::PlaneY, Pic::PlaneU, Pic::PlaneV) });
        cases.push_back({ "YuvpTwoPlanes" + suffix,
                          kGuidYuvp,
                          Pic::PlaneY,
                          { intProp(1, code), intProp(2, 0, Pic::PlaneUV) },
                          yuvReference(code, Pic::PlaneY, Pic::PlaneUV, Pic::None) });
    }
    return cases;
}

class ColourTable : public AeGLTest, public ::testing::WithParamInterface<ColourCase>
{
protected:
    void SetUp() override
    {
        // The base fixture goes first because creating the frame buffer needs its GL context;
        // TearDown releases in the opposite order.
        AeGLTest::SetUp();
        registerEffectCatalog();
        ASSERT_TRUE(m_target.InitializeGL(kW, kH, AeDepth::None, AeStencil::None));
    }

    void TearDown() override
    {
        m_target.ReleaseGL();
        AeGLTest::TearDown();
    }

    // Uploads a new texture on each call and records it in m_textures. The pictures here must
    // match those in Input().
    GLuint Texture(Pic pic)
    {
        GLuint texture = 0;
        switch (pic) {
        case Pic::None:
            return kAeNoTexture;
        case Pic::Colours:
            texture = MakeTexture(coloursPicture());
            break;
        case Pic::Red:
            texture = MakeTexture(flatPicture(255, 0, 0));
            break;
        case Pic::MidGrey:
            texture = MakeTexture(flatPicture(128, 128, 128));
            break;
        case Pic::PlaneUV:
            texture = MakePlaneTexture(plane(2,
                                             [](int x, int y, int c) {
                                                 // n / 255 * 255 can land just below n in float;
                                                 // rounding restores the byte where a plain cast
                                                 // would lose a step.
                                                 return std::lround(planeAt(Pic::PlaneUV, x, y, c)
                                                                    * 255);
                                             }),
                                       kW, kH, 2);
            break;
        default:
            texture = MakePlaneTexture(
                plane(1,
                      [pic](int x, int y, int) { return std::lround(planeAt(pic, x, y) * 255); }),
                kW, kH, 1);
            break;
        }
        m_textures.push_back(texture);
        return texture;
    }

    AeCpuPicture Input(Pic pic)
    {
        switch (pic) {
        case Pic::Colours:
            return coloursPicture();
        case Pic::Red:
            return flatPicture(255, 0, 0);
        case Pic::MidGrey:
            return flatPicture(128, 128, 128);
        default:
            // Plane inputs end up here. Their black picture is a filler that the YUV references
            // and the white constant do not read.
            return flatPicture(0, 0, 0);
        }
    }

    AeFrameBuffer m_target;
};

TEST_P(ColourTable, MatchesTheCpuReference)
{
    const ColourCase &c = GetParam();
    std::unique_ptr<AeEffectInterface> effect(createEffectById(c.guid, AeEffectLookup::Perform));
    ASSERT_TRUE(effect);
    for (const Prop &prop : c.props) {
        int32_t i = prop.texture != Pic::None ? static_cast<int32_t>(Texture(prop.texture))
                                              : static_cast<int32_t>(prop.values[0]);
        int64_t l = static_cast<int64_t>(prop.values[0]);
        // The record takes a non-const pointer while the case is const, hence the copy. i, l and f
        // must stay alive until SetProperty returns.
        std::vector<float> f = prop.values;
        void *value = f.data();
        int32_t size = static_cast<int32_t>(f.size() * sizeof(float));
        if (prop.type == AePropInt) {
            value = &i;
            size = sizeof i;
        } else if (prop.type == AePropInt64) {
            value = &l;
            size = sizeof l;
        }
        const AePropData record { false, prop.type, size, value };
        ASSERT_TRUE(effect->SetProperty(prop.index, &record)) << "property " << prop.index;
    }
    ASSERT_TRUE(effect->InitializeGL(false, kW, kH));
    const GLuint input = Texture(c.input);
    m_target.Bind(AeClear::Clear);
    effect->Render(input, kAeNoTexture, 2, 0);
    // Read while the target is still bound; after Unbind the pixels would come from another frame
    // buffer.
    const AeCpuPicture got = ReadBack(kW, kH);
    m_target.Unbind();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // GL objects are released explicitly while the context still exists, before the effect itself
    // is destroyed.
    effect->ReleaseGL();
    const AeCpuPicture picture = Input(c.input);
    EXPECT_TRUE(pictureMatches(
        got,
        [&](int x, int y, AeRgba &want) {
            want = c.expected(picture.Texel(x, y), x, y);
            // Returning true has the pixel compared, so the whole picture is checked.
            return true;
        },
        c.tolerance));
}

INSTANTIATE_TEST_SUITE_P(Table, ColourTable, ::testing::ValuesIn(allCases()),
                         [](const auto &info) { return info.param.name; });

} // namespace
