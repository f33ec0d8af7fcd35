#pragma once

#include "FaceKitTypes.h"

#include <vector>

// The detector network's output maths: candidates from one stride's score and box maps,
// ordering and greedy suppression.
namespace FaceBoxDecoding {

// An anchor box {left, top, right, bottom} relative to its cell point.
struct Anchor
{
    float left, top, right, bottom;
};

// scores: two planes (one per anchor) of gridWidth x gridHeight; boxes: eight planes, the
// distances left, top, right, bottom in strides for anchor 0, then for anchor 1.  Appends
// every cell whose score reaches the threshold, with hits 1.
void decodeStride(const float *scores, const float *boxes, int gridWidth, int gridHeight,
                  int stride, const Anchor anchors[2], float scoreThreshold,
                  std::vector<DetectionBox> &out);

// Highest score first; no order among equal scores.
void sortByScore(std::vector<DetectionBox> &boxes);

// Greedy suppression of a sorted list: a later box whose overlap with an earlier kept one
// reaches the threshold is removed.
void suppress(std::vector<DetectionBox> &boxes, float iouThreshold);

// The overlap ratio the suppression uses.
float overlapRatio(const DetectionBox &a, const DetectionBox &b);

} // namespace FaceBoxDecoding
