// Face boxes: the priors and decoding of a detection network's outputs (the faces come
// from the face cascades while no network can be had), merging of overlapping boxes, and
// the region of the picture sharpened around a face.
#pragma once

#include <cstdint>
#include <vector>

namespace qv_faceenhance {

// Pixel coordinates of the analysed luma plane.
struct FaceBox
{
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0, score = 0;
};

struct Prior
{
    float cx = 0, cy = 0, w = 0, h = 0; // fractions of the detector input
};

constexpr int kDetectorWidth = 128;
constexpr int kDetectorHeight = 96;
constexpr float kScoreThreshold = 0.8f;
constexpr float kOverlapThreshold = 0.3f;
constexpr float kCentreVariance = 0.1f;
constexpr float kSizeVariance = 0.2f;

// Per stride 8, 16, 32, 64 and feature-map cell, one prior per minimum size (708).
std::vector<Prior> buildPriors();

// Candidates whose face probability (scores[2 i + 1]) exceeds the threshold, in pixels of
// a width x height picture.
std::vector<FaceBox> decodeBoxes(const float *scores, const float *boxes,
                                 const std::vector<Prior> &priors, int width, int height);

// Intersection over union with the +1 pixel convention.
float overlap(const FaceBox &a, const FaceBox &b);

// Groups boxes that overlap by more than 0.3 into their exp(score)-weighted mean, each
// result pulled toward a remembered box it overlaps by more than 0.85; remembered is
// updated as the results come.
std::vector<FaceBox> mergeBoxes(std::vector<FaceBox> candidates, std::vector<FaceBox> *remembered);

// The region sharpened around a face, inside a width x height picture.
struct FaceRegion
{
    int left = 0, top = 0, width = 0, height = 0;
    bool valid = false; // false when it does not fit the picture or the work planes
};

constexpr int kWorkPlaneBytes = 921600;

FaceRegion regionFor(const FaceBox &box, int width, int height);

// Sharpening strength by frame size (stride x height) and region size.
int sharpenMode(int64_t frameBytes, int64_t regionBytes);
struct SharpenPair
{
    float a = 1.5f, b = 0.5f;
};
SharpenPair sharpenPair(int mode);

} // namespace qv_faceenhance
