/*
 * Works out which input pixels an effect needs for a given output rectangle. The effect's exact
 * type selects a scale, an offset and an optional second sample; the rectangle's outer pixel
 * centres are mapped through these, and the resulting coordinate range is widened to whole pixels
 * on each axis. Types that are not recognised are reported as unknown instead of being estimated.
 */
#include "effects/AeChainReads.h"

#include "effects/AeBGRAEffect.h"
#include "effects/AeCropEffect.h"
#include "effects/AeEmbossEffect.h"
#include "effects/AeTransCropEffect.h"
#include "effects/AeTransformEffect.h"
#include "engine/AeBaseEffectGL.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace AE_TL {

namespace {

// Pixels beyond the two that a linear read touches, for the rounding of interpolated
// coordinates.
constexpr int kSparePixels = 1;

// Coordinates of the first and last pixel centres of [first, first + count) along `size`.
void centreSpan(int first, int count, int size, float &lowest, float &highest)
{
    // Pixel centres lie at half positions: first 10, count 5, size 100 gives 0.105 to 0.145.
    lowest = (static_cast<float>(first) + 0.5f) / static_cast<float>(size);
    highest = (static_cast<float>(first + count) - 0.5f) / static_cast<float>(size);
}

// Reads at c x scale + offset per axis, plus optionally the same shifted by (du, dv).
AePixelRect affineRead(const AePixelRect &drawn, int width, int height, const float scale[2],
                       const float offset[2], float du, float dv)
{
    float u0 = 0.0f;
    float u1 = 0.0f;
    float v0 = 0.0f;
    float v1 = 0.0f;
    centreSpan(drawn.x, drawn.width, width, u0, u1);
    centreSpan(drawn.y, drawn.height, height, v0, v1);
    const float ua = u0 * scale[0] + offset[0];
    const float ub = u1 * scale[0] + offset[0];
    const float va = v0 * scale[1] + offset[1];
    const float vb = v1 * scale[1] + offset[1];
    // The mapping is linear, so the extremes lie at the ends of the span. Taking the minimum and
    // maximum of all four values also covers a negative scale, which swaps the ends, and a shift
    // in either direction.
    const float uLow = std::min({ ua, ub, ua + du, ub + du });
    const float uHigh = std::max({ ua, ub, ua + du, ub + du });
    const float vLow = std::min({ va, vb, va + dv, vb + dv });
    const float vHigh = std::max({ va, vb, va + dv, vb + dv });
    AePixelRect read;
    linearReadSpan(uLow, uHigh, width, read.x, read.width);
    linearReadSpan(vLow, vHigh, height, read.y, read.height);
    return read;
}

bool readsOwnCoordinates(const AeEffectInterface &effect, int width, int height)
{
    // typeid matches the exact class only. A class derived from one of these may sample elsewhere,
    // so it must not be accepted through its base.
    const std::type_info &type = typeid(effect);
    if (type == typeid(AeBaseEffectGL) || type == typeid(AeBGRAEffect)
        || type == typeid(AeTransCropEffect)) {
        return true;
    }
    if (type == typeid(AeTransformEffect)) {
        return static_cast<const AeTransformEffect &>(effect).IsPixelAligned(width, height);
    }
    return false;
}

} // namespace

void linearReadSpan(float lowest, float highest, int size, int &first, int &count)
{
    // The negated comparison is also true for NaN, which a plain lowest > highest would let
    // through to the integer conversion. A size of zero or less yields an empty range.
    if (!(lowest <= highest) || size <= 0) {
        // Not a number: nothing certain, the whole axis.
        first = 0;
        count = std::max(size, 0);
        return;
    }
    const float sizeF = static_cast<float>(size);
    // Texel positions of the samples; a linear read takes floor(s) and floor(s) + 1.
    const float low = std::clamp(lowest * sizeF - 0.5f, -2.0f, sizeF + 1.0f);
    // Clamping before the cast matters, since converting a float outside the range of int is
    // undefined. The limits lie far enough outside the picture not to change the clamped result.
    const float high = std::clamp(highest * sizeF - 0.5f, -2.0f, sizeF + 1.0f);
    // For 0.105 to 0.145 along 100 pixels the positions are 10 and 14, so the range is 9 to 16, a
    // count of 8.
    const int from = static_cast<int>(std::floor(low)) - kSparePixels;
    const int to = static_cast<int>(std::floor(high)) + 1 + kSparePixels;
    // A range wholly outside the picture still yields one edge pixel, because that is what
    // sampling clamped at the edge returns.
    const int a = std::clamp(from, 0, size - 1);
    const int b = std::clamp(to, 0, size - 1);
    first = a;
    count = b - a + 1;
}

bool chainInputRead(const AeEffectInterface &effect, const AePixelRect &drawn, int width,
                    int height, AePixelRect &read)
{
    if (width <= 0 || height <= 0) {
        return false;
    }
    // Drawing nothing reads nothing, whatever the effect, so this is answered before the type is
    // looked at.
    if (drawn.width <= 0 || drawn.height <= 0) {
        read = AePixelRect { 0, 0, 0, 0 };
        return true;
    }
    static const float kIdentityScale[2] = { 1.0f, 1.0f };
    static const float kNoOffset[2] = { 0.0f, 0.0f };
    const std::type_info &type = typeid(effect);
    if (readsOwnCoordinates(effect, width, height)) {
        read = affineRead(drawn, width, height, kIdentityScale, kNoOffset, 0.0f, 0.0f);
        return true;
    }
    if (type == typeid(AeCropEffect)) {
        const auto &crop = static_cast<const AeCropEffect &>(effect);
        read = affineRead(drawn, width, height, crop.Scale(), crop.Offset(), 0.0f, 0.0f);
        return true;
    }
    if (type == typeid(AeEmbossEffect)) {
        float du = 0.0f;
        float dv = 0.0f;
        // The effect samples its own position and one shifted by (du, dv); the rectangle has to
        // enclose both.
        static_cast<const AeEmbossEffect &>(effect).NeighbourOffset(du, dv);
        read = affineRead(drawn, width, height, kIdentityScale, kNoOffset, du, dv);
        return true;
    }
    // read is left untouched here, so the caller must not use it.
    return false;
}

} // namespace AE_TL
