#pragma once

#include <cstdint>

// A detector box of the current or previous frame.
struct DetectionBox
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    float score = 0.0f;
    int32_t hits = 0;
};

struct KitBox
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// What the kit answers for one frame (3,568 bytes, the layout callers rely on).  The
// caller sets the count to 0 and every caller pair to {-1, 0}; the kit writes nothing for
// faces at or beyond the count and never touches the caller pairs.
struct FaceKitResult
{
    static constexpr int MaxFaces = 4;
    static constexpr int PointCount = 106;

    int32_t faceCount = 0;
    KitBox boxes[MaxFaces]; // frame pixels, widened
    int32_t landmarks[MaxFaces][PointCount * 2] = {}; // (x, y) in frame pixels
    float angles[MaxFaces][3] = {}; // degrees: yaw, roll, pitch
    uint8_t states[MaxFaces][3] = {}; // mouth open, first eye open, second eye open
    int32_t callerPairs[MaxFaces][2] = { { -1, 0 }, { -1, 0 }, { -1, 0 }, { -1, 0 } };
    float scores[MaxFaces] = {};
};

// Overlap ratio of two inclusive integer boxes, 0 when they do not overlap.  Sides and
// areas are taken in 64 bits and the ratio in double, so boxes of any int32 size compare;
// for boxes of real sizes the ratio is the one a float division gives.
template<typename A, typename B>
float boxIoU(const A &a, const B &b)
{
    const int64_t h = int64_t(a.bottom < b.bottom ? a.bottom : b.bottom)
        - int64_t(a.top > b.top ? a.top : b.top) + 1;
    const int64_t w = int64_t(a.right < b.right ? a.right : b.right)
        - int64_t(a.left > b.left ? a.left : b.left) + 1;
    if (h <= 0 || w <= 0)
        return 0.0f;
    const double inter = double(w) * double(h);
    const double areaA
        = double(int64_t(a.bottom) - a.top + 1) * double(int64_t(a.right) - a.left + 1);
    const double areaB
        = double(int64_t(b.bottom) - b.top + 1) * double(int64_t(b.right) - b.left + 1);
    return float(inter / (areaA + areaB - inter));
}
