/*
 * Evaluates sixteen blend modes on the CPU, one premultiplied pixel at a time, from a table that
 * pairs a name and an effect GUID with a formula. Most separable modes run a channel formula
 * through eachChannel, which also feeds alpha through it, or through colourChannels, which takes
 * the alpha ready-made. Hue, Saturation, Color and Luminosity build a colour with setSat and
 * setLum, then lay it over the base with coverWith. Results are not clamped to 0..1 here in
 * general, so a comparison with 8-bit pixels has to do that.
 */
#include "AeBlendReference.h"

#include "effects/AeEffectGuids.h"

#include <algorithm>
#include <array>
#include <cmath>

using namespace AE_TL;

namespace {

using Rgb = std::array<float, 3>;

float lum(const Rgb &c)
{
    return 0.3f * c[0] + 0.59f * c[1] + 0.11f * c[2];
}

Rgb clipColor(Rgb c)
{
    // Measured once, before either loop, so the second loop still works from the original maximum
    // after the first has changed the channels.
    const float l = lum(c);
    const float n = std::min({ c[0], c[1], c[2] });
    const float x = std::max({ c[0], c[1], c[2] });
    for (float &v : c) {
        if (n < 0.0f) {
            // Scales the distances from l, so the luminance stays and the minimum lands on 0:
            // (-0.2, 0.5, 0.5) has l = 0.29 and becomes about (0, 0.41, 0.41).
            v = l + (v - l) * l / (l - n);
        }
    }
    for (float &v : c) {
        if (x > 1.0f) {
            v = l + (v - l) * (1.0f - l) / (x - l);
        }
    }
    return c;
}

Rgb setLum(Rgb c, float l)
{
    // The weights in lum add up to 1, so adding d to all three channels moves the luminance by
    // exactly d; clipColor then repairs channels pushed out of range.
    const float d = l - lum(c);
    for (float &v : c) {
        v += d;
    }
    return clipColor(c);
}

float sat(const Rgb &c)
{
    return std::max({ c[0], c[1], c[2] }) - std::min({ c[0], c[1], c[2] });
}

// The largest component becomes s, the smallest 0, the middle one keeps its place between.
Rgb setSat(Rgb c, float s)
{
    std::array<int, 3> order = { 0, 1, 2 };
    std::sort(order.begin(), order.end(), [&](int a, int b) { return c[a] < c[b]; });
    const int lo = order[0];
    const int mid = order[1];
    const int hi = order[2];
    if (c[hi] > c[lo]) {
        // Must come before c[hi] and c[lo] are overwritten. With s = 0.3, (0.2, 0.5, 0.8) becomes
        // (0, 0.15, 0.3).
        c[mid] = (c[mid] - c[lo]) * s / (c[hi] - c[lo]);
        c[hi] = s;
    } else {
        // A grey has no spread to divide by, so it turns black and setLum later restores a grey.
        c[mid] = c[hi] = 0.0f;
    }
    c[lo] = 0.0f;
    return c;
}

Rgb rgb(const AeRgba &c)
{
    return { c.r, c.g, c.b };
}

// r, g, b and a alike: f(base channel, overlay channel, base alpha, overlay alpha).
template<typename F>
AeRgba eachChannel(const AeRgba &b, const AeRgba &o, F f)
{
    return { f(b.r, o.r, b.a, o.a), f(b.g, o.g, b.a, o.a), f(b.b, o.b, b.a, o.a),
             f(b.a, o.a, b.a, o.a) };
}

// The colour channels by f, alpha given.
template<typename F>
AeRgba colourChannels(const AeRgba &b, const AeRgba &o, float alpha, F f)
{
    return { f(b.r, o.r, b.a, o.a), f(b.g, o.g, b.a, o.a), f(b.b, o.b, b.a, o.a), alpha };
}

float union_(const AeRgba &b, const AeRgba &o)
{
    return b.a + o.a - b.a * o.a;
}

// The non-separable rows: the base's colour without the overlay's cover, plus c under it.
AeRgba coverWith(const AeRgba &b, const AeRgba &o, const Rgb &c)
{
    return { b.r * (1 - o.a) + c[0] * o.a, b.g * (1 - o.a) + c[1] * o.a,
             b.b * (1 - o.a) + c[2] * o.a, b.a };
}

float overlayChannel(float bc, float oc, float ba, float oa, bool low)
{
    // What each layer shows where the other does not cover it; 0 when both are opaque. The two
    // branches below agree at the switching point, so there is no jump.
    const float rest = oc * (1 - ba) + bc * (1 - oa);
    return low ? 2 * oc * bc + rest : oa * ba - 2 * (ba - bc) * (oa - oc) + rest;
}

} // namespace

const std::vector<AeBlendRow> &aeBlendRows()
{
    static const std::vector<AeBlendRow> rows = {
        { "Multiply", kGuidMultiplyBlend,
          [](const AeRgba &b, const AeRgba &o) {
              return eachChannel(b, o, [](float bc, float oc, float ba, float oa) {
                  // With the alphas as the channels this gives oa + ba - oa * ba, the same as
                  // union_.
                  return oc * bc + oc * (1 - ba) + bc * (1 - oa);
              });
          } },
        { "Screen", kGuidScreenBlend,
          [](const AeRgba &b, const AeRgba &o) {
              return eachChannel(
                  b, o, [](float bc, float oc, float, float) { return 1 - (1 - oc) * (1 - bc); });
          } },
        { "Overlay", kGuidOverlayBlend,
          [](const AeRgba &b, const AeRgba &o) {
              return colourChannels(b, o, union_(b, o), [](float bc, float oc, float ba, float oa) {
                  // Comparing with ba tests whether the unpremultiplied base is below one half,
                  // without a division.
                  return overlayChannel(bc, oc, ba, oa, 2 * bc < ba);
              });
          } },
        { "Darken", kGuidDarkenBlend,
          [](const AeRgba &b, const AeRgba &o) {
              return colourChannels(b, o, union_(b, o), [](float bc, float oc, float ba, float oa) {
                  // Multiplying each colour by the other's alpha puts both on the scale oa * ba,
                  // so min compares the unpremultiplied colours.
                  return std::min(oc * ba, bc * oa) + oc * (1 - ba) + bc * (1 - oa);
              });
          } },
        { "Lighten", kGuidLightenBlend,
          [](const AeRgba &b, const AeRgba &o) {
              // Alpha takes the larger of the two as well, not their union.
              return eachChannel(b, o,
                                 [](float bc, float oc, float, float) { return std::max(bc, oc); });
          } },
        { "ColorDodge", kGuidColorDodgeBlend,
          [](const AeRgba &b, const AeRgba &o) {
              return colourChannels(b, o, union_(b, o), [](float bc, float oc, float ba, float oa) {
                  const float p = oa * ba;
                  const float r = oc * (1 - ba) + bc * (1 - oa);
                  // Both limits keep divisors away from 0: the inner one for a transparent
                  // overlay, the outer one so that 1 - k stays at least about 0.01.
                  const float k = std::clamp(oc / std::clamp(oa, 0.01f, 1.0f), 0.0f, 0.99f);
                  // Opaque layers with bc = 0.3 and oc = 0.5 give 0.3 / 0.5 = 0.6; with bc = 0.7
                  // the sum exceeds p and the result is full, 1.
                  return p >= oc * ba + bc * oa ? bc * oa / (1 - k) + r : p + r;
              });
          } },
        // No overlay leaves the base; where an overlay channel is 0 the quotient is
        // unbounded: 0 after clamping, or 1 where the base is 1 already.
        { "ColorBurn", kGuidColorBurnBlend,
          [](const AeRgba &b, const AeRgba &o) {
              if (o.a <= 0) {
                  return b;
              }
              return eachChannel(b, o, [](float bc, float oc, float, float) {
                  if (oc <= 0) {
                      return bc >= 1 ? 1.0f : 0.0f;
                  }
                  // Can fall below 0: bc = 0.3 under oc = 0.5 gives -0.4, which counts as 0 once
                  // clamped.
                  return 1 - (1 - bc) / oc;
              });
          } },
        { "HardLight", kGuidHardLightBlend,
          [](const AeRgba &b, const AeRgba &o) {
              return colourChannels(b, o, union_(b, o), [](float bc, float oc, float ba, float oa) {
                  return overlayChannel(bc, oc, ba, oa, 2 * oc < oa);
              });
          } },
        { "SoftLight", kGuidSoftLightBlend,
          [](const AeRgba &b, const AeRgba &o) {
              return eachChannel(b, o, [](float bc, float oc, float ba, float oa) {
                  // Avoids 0 / 0 on an empty base, where the formula then reduces to oc.
                  const float d = ba <= 0 ? 1.0f : ba;
                  const float q = bc / d;
                  return bc * (oa * q + 2 * oc * (1 - q)) + oc * (1 - ba) + bc * (1 - oa);
              });
          } },
        { "Difference", kGuidDifferenceBlend,
          [](const AeRgba &b, const AeRgba &o) {
              if (o.a <= 0) {
                  return b;
              }
              // The overlay is unpremultiplied for the difference, hence the early return above;
              // its alpha then sets how far the base moves towards d.
              const AeRgba d { std::fabs(o.r / o.a - b.r), std::fabs(o.g / o.a - b.g),
                               std::fabs(o.b / o.a - b.b), b.a };
              return AeRgba { b.r + (d.r - b.r) * o.a, b.g + (d.g - b.g) * o.a,
                              b.b + (d.b - b.b) * o.a, b.a };
          } },
        { "Exclusion", kGuidExclusionBlend,
          [](const AeRgba &b, const AeRgba &o) {
              return colourChannels(b, o, b.a, [](float bc, float oc, float ba, float oa) {
                  return oc * ba + bc * oa - 2 * oc * bc + oc * (1 - ba) + bc * (1 - oa);
              });
          } },
        { "Hue", kGuidHueBlend,
          [](const AeRgba &b, const AeRgba &o) {
              // Saturation is set before luminance because setSat changes the luminance, which
              // setLum then brings to the base's.
              return coverWith(b, o, setLum(setSat(rgb(o), sat(rgb(b))), lum(rgb(b))));
          } },
        { "Saturation", kGuidSaturationBlend,
          [](const AeRgba &b, const AeRgba &o) {
              return coverWith(b, o, setLum(setSat(rgb(b), sat(rgb(o))), lum(rgb(b))));
          } },
        { "Color", kGuidColorBlend,
          [](const AeRgba &b, const AeRgba &o) {
              return coverWith(b, o, setLum(rgb(o), lum(rgb(b))));
          } },
        { "Luminosity", kGuidLuminosityBlend,
          [](const AeRgba &b, const AeRgba &o) {
              return coverWith(b, o, setLum(rgb(b), lum(rgb(o))));
          } },
        { "Extra", kGuidExtraBlend,
          [](const AeRgba &b, const AeRgba &o) {
              return eachChannel(b, o, [](float bc, float oc, float, float oa) {
                  // The screen result, drawn towards the overlay by its alpha: an opaque overlay
                  // replaces the base, an empty one leaves it.
                  const float s = 1 - (1 - oc) * (1 - bc);
                  return s + (oc - s) * oa;
              });
          } },
    };
    return rows;
}
