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

// Least form of the kit result until the engine lands: the published faces only.
struct FaceKitResult
{
    int32_t faceCount = 0;
    KitBox boxes[4];
    float scores[4] = {};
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
