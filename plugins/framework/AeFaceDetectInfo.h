// The face-information block: face detection writes it for up to four faces, the host
// carries it to the beauty engine, and every face effect reads a copy.  Fixed layout, no
// header, no version: writer and readers agree on it byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

constexpr int kAeMaxFaces = 4;
constexpr int kAeRawLandmarks = 106;
constexpr int kAeLandmarks68 = 68;
constexpr int kAeExtraPoints = 35;
constexpr int kAeFaceActions = 6;

struct AeFacePoint
{
    float x;
    float y;
};

struct AeFaceRect
{
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

// A slot i carries meaning only while i < faceCount; other slots hold stale bytes.
struct AeFaceDetectInfo
{
    int32_t faceCount;
    // Pixels of the analysed image; points 74 and 77 hold the eye centres.
    AeFacePoint rawLandmarks[kAeMaxFaces][kAeRawLandmarks];
    AeFaceRect faceRect[kAeMaxFaces];
    // Degrees: roll + 180 (minus roll when mirrored), minus yaw, pitch.
    float faceAngles[kAeMaxFaces][3];
    AeFacePoint landmarks68[kAeMaxFaces][kAeLandmarks68];
    AeFacePoint landmarks106[kAeMaxFaces][kAeRawLandmarks];
    AeFacePoint extraPoints[kAeMaxFaces][kAeExtraPoints];
    int32_t faceActions[kAeMaxFaces][kAeFaceActions];
    int32_t faceId[kAeMaxFaces];
    int32_t faceTag[kAeMaxFaces];
    int32_t padding;
    // Engine-clock milliseconds at which faces appeared after a frame without faces.
    int64_t firstSeenMs[kAeMaxFaces];
};

// Natural x86-64 layout; it equals the 32-bit Windows one (10,360 bytes) because the block
// holds no pointers and firstSeenMs is 8-aligned by the explicit padding in both.
static_assert(sizeof(AeFaceDetectInfo) == 10360, "face block size");
static_assert(alignof(AeFaceDetectInfo) == 8, "face block alignment");
static_assert(offsetof(AeFaceDetectInfo, rawLandmarks) == 4, "rawLandmarks offset");
static_assert(offsetof(AeFaceDetectInfo, faceRect) == 3396, "faceRect offset");
static_assert(offsetof(AeFaceDetectInfo, faceAngles) == 3460, "faceAngles offset");
static_assert(offsetof(AeFaceDetectInfo, landmarks68) == 3508, "landmarks68 offset");
static_assert(offsetof(AeFaceDetectInfo, landmarks106) == 5684, "landmarks106 offset");
static_assert(offsetof(AeFaceDetectInfo, extraPoints) == 9076, "extraPoints offset");
static_assert(offsetof(AeFaceDetectInfo, faceActions) == 10196, "faceActions offset");
static_assert(offsetof(AeFaceDetectInfo, faceId) == 10292, "faceId offset");
static_assert(offsetof(AeFaceDetectInfo, faceTag) == 10308, "faceTag offset");
static_assert(offsetof(AeFaceDetectInfo, padding) == 10324, "padding offset");
static_assert(offsetof(AeFaceDetectInfo, firstSeenMs) == 10328, "firstSeenMs offset");

// The empty block: no faces, every faceId -1, every faceTag and firstSeenMs 0.
inline void aeFaceInfoReset(AeFaceDetectInfo &info)
{
    std::memset(&info, 0, sizeof info);
    for (int i = 0; i < kAeMaxFaces; ++i) {
        info.faceId[i] = -1;
    }
}

// The 106-point index of each of the 68 points.
inline int aeLandmark68Index(int i)
{
    if (i < 17) {
        return 2 * i; // every second contour point 0..32
    }
    if (i < 48) {
        return 33 + (i - 17); // 33..63
    }
    return 84 + (i - 48); // 84..103
}

enum class AeFaceMirror { None, Mirrored };

// Orientation flags applied to the normalised points, in this order.
enum AeFaceOrientation : int {
    AeFaceFlipX = 1,
    AeFaceFlipY = 2,
    AeFaceSwapXY = 4,
};

// Fills slot `slot` from 106 raw points in pixels of a width x height image: the raw
// region (eye centres in 74 and 77), both normalised regions and the derived points.
// Nothing is written for a slot outside 0..3 or an empty image.
inline void aeFaceInfoNormaliseSlot(AeFaceDetectInfo &info, int slot,
                                    const AeFacePoint raw[kAeRawLandmarks], int width, int height,
                                    AeFaceMirror mirror, int orientationFlags)
{
    if (slot < 0 || slot >= kAeMaxFaces || raw == nullptr || width <= 0 || height <= 0) {
        return;
    }
    AeFacePoint *r = info.rawLandmarks[slot];
    for (int k = 0; k < kAeRawLandmarks; ++k) {
        r[k] = raw[k];
    }
    static const int kLeftEye[8] = { 52, 53, 54, 55, 56, 57, 72, 73 };
    static const int kRightEye[8] = { 58, 59, 60, 61, 62, 63, 75, 76 };
    AeFacePoint left { 0.0f, 0.0f };
    AeFacePoint right { 0.0f, 0.0f };
    for (int k = 0; k < 8; ++k) {
        left.x += raw[kLeftEye[k]].x;
        left.y += raw[kLeftEye[k]].y;
        right.x += raw[kRightEye[k]].x;
        right.y += raw[kRightEye[k]].y;
    }
    r[74] = { left.x * 0.125f, left.y * 0.125f };
    r[77] = { right.x * 0.125f, right.y * 0.125f };

    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    AeFacePoint *n = info.landmarks106[slot];
    for (int k = 0; k < kAeRawLandmarks; ++k) {
        AeFacePoint p = mirror == AeFaceMirror::Mirrored
            ? AeFacePoint { 1.0f - r[k].x / w, 1.0f - r[k].y / h }
            : AeFacePoint { r[k].y / h, r[k].x / w };
        if (orientationFlags & AeFaceFlipX) {
            p.x = 1.0f - p.x;
        }
        if (orientationFlags & AeFaceFlipY) {
            p.y = 1.0f - p.y;
        }
        if (orientationFlags & AeFaceSwapXY) {
            p = { p.y, p.x };
        }
        n[k] = p;
    }
    for (int i = 0; i < kAeLandmarks68; ++i) {
        info.landmarks68[slot][i] = n[aeLandmark68Index(i)];
    }

    AeFacePoint *d = info.extraPoints[slot];
    static const int kMirroredSources[25] = { 35, 40, 74, 77, 43, 46, 84, 90, 87, 93, 16, 2, 30,
                                              4,  28, 6,  26, 9,  23, 11, 21, 12, 20, 14, 18 };
    for (int i = 0; i < 25; ++i) {
        d[i] = { 1.0f - n[kMirroredSources[i]].x, n[kMirroredSources[i]].y };
    }
    auto mix = [](const AeFacePoint &a, float wa, const AeFacePoint &b, float wb) {
        return AeFacePoint { wa * a.x + wb * b.x, wa * a.y + wb * b.y };
    };
    d[25] = mix(d[10], 0.7f, d[5], 0.3f);
    d[26] = mix(d[10], 0.6f, d[5], 0.4f);
    d[27] = mix(d[15], 0.7f, d[5], 0.3f);
    d[28] = mix(d[16], 0.7f, d[5], 0.3f);
    d[29] = mix(d[17], 0.5f, d[5], 0.5f);
    d[30] = mix(d[18], 0.5f, d[5], 0.5f);
    d[31] = { 1.0f - n[82].x, n[82].y };
    d[32] = { 1.0f - n[83].x, n[83].y };
    d[33] = { 1.0f - n[49].x, n[49].y };
    d[34] = { d[4].x - 1.5214287f * (d[33].x - d[4].x), d[4].y - 1.5214287f * (d[33].y - d[4].y) };
}
