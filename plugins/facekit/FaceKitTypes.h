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

// Overlap ratio of two inclusive integer boxes, 0 when they do not overlap.
template<typename A, typename B>
float boxIoU(const A &a, const B &b)
{
    const float h
        = float((a.bottom < b.bottom ? a.bottom : b.bottom) - (a.top > b.top ? a.top : b.top) + 1);
    const float w
        = float((a.right < b.right ? a.right : b.right) - (a.left > b.left ? a.left : b.left) + 1);
    if (h <= 0.0f || w <= 0.0f)
        return 0.0f;
    const float inter = w * h;
    const float areaA = float((a.bottom - a.top + 1) * (a.right - a.left + 1));
    const float areaB = float((b.bottom - b.top + 1) * (b.right - b.left + 1));
    return inter / (areaA + areaB - inter);
}
