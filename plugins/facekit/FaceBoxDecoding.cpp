/*
 * Turns the detector's score and distance maps into a list of face boxes. decodeStride appends one
 * stride's candidates to a vector that several strides can share, sortByScore orders them, and
 * suppress thins them by overlapRatio. The sort must come before suppress, which keeps the earlier
 * of two overlapping boxes.
 */
#include "FaceBoxDecoding.h"

#include <algorithm>
#include <cstddef>

namespace FaceBoxDecoding {

namespace {

// A network answering nonsense (huge or not-a-number distances) must not steer a
// conversion out of the int range, nor box areas past what an int product holds: no box
// of a real face lies further than four network inputs away from the input.
int32_t coordinate(float value)
{
    constexpr float Limit = 1024.0f;
    // Negated so that a NaN, for which each comparison is false, ends here too.
    if (!(value > -Limit))
        return -int32_t(Limit);
    if (!(value < Limit))
        return int32_t(Limit);
    return int32_t(value);
}

} // namespace

void decodeStride(const float *scores, const float *boxes, int gridWidth, int gridHeight,
                  int stride, const Anchor anchors[2], float scoreThreshold,
                  std::vector<DetectionBox> &out)
{
    const size_t plane = size_t(gridWidth) * size_t(gridHeight);
    const float s = float(stride);
    for (int k = 0; k < 2; ++k) {
        const Anchor &anchor = anchors[k];
        const float offsetX = (anchor.left + anchor.right) / 2.0f;
        const float offsetY = (anchor.top + anchor.bottom) / 2.0f;
        const float *scorePlane = scores + size_t(k) * plane;
        // Each anchor owns four consecutive distance planes, so the second starts at plane 4.
        const float *d0 = boxes + size_t(4 * k) * plane;
        const float *d1 = d0 + plane;
        const float *d2 = d1 + plane;
        const float *d3 = d2 + plane;
        for (int y = 0; y < gridHeight; ++y) {
            for (int x = 0; x < gridWidth; ++x) {
                const size_t at = size_t(y) * size_t(gridWidth) + size_t(x);
                const float score = scorePlane[at];
                // The negated test also skips a NaN score, which would break the ordering
                // sortByScore needs.
                if (!(score >= scoreThreshold))
                    continue;
                // With stride 8 and an anchor centred at 4, cell 5 gives 44; a left distance of
                // 1.5 then puts the edge at 32.
                const float cx = float(x) * s + offsetX;
                const float cy = float(y) * s + offsetY;
                DetectionBox box;
                box.left = coordinate(cx - d0[at] * s);
                box.top = coordinate(cy - d1[at] * s);
                box.right = coordinate(cx + d2[at] * s);
                box.bottom = coordinate(cy + d3[at] * s);
                box.score = score;
                box.hits = 1;
                out.push_back(box);
            }
        }
    }
}

void sortByScore(std::vector<DetectionBox> &boxes)
{
    std::sort(boxes.begin(), boxes.end(),
              [](const DetectionBox &a, const DetectionBox &b) { return a.score > b.score; });
}

float overlapRatio(const DetectionBox &a, const DetectionBox &b)
{
    // Corners are inclusive, hence the + 1: 0 to 9 is 10 pixels wide.
    const float areaA = float(int64_t(a.right - a.left + 1) * (a.bottom - a.top + 1));
    const float areaB = float(int64_t(b.right - b.left + 1) * (b.bottom - b.top + 1));
    // Clamped because two negative extents would multiply to a positive area. Two 10 x 10 boxes
    // shifted by 5 share 50 pixels, a ratio of 50 / 150.
    const float width
        = std::max(0.0f, float(std::min(a.right, b.right) - std::max(a.left, b.left) + 1));
    const float height
        = std::max(0.0f, float(std::min(a.bottom, b.bottom) - std::max(a.top, b.top) + 1));
    const float inter = width * height;
    return inter / (areaA + areaB - inter);
}

void suppress(std::vector<DetectionBox> &boxes, float iouThreshold)
{
    for (size_t i = 0; i < boxes.size(); ++i) {
        size_t j = i + 1;
        // After a removal the next box slides into place j, so j stays. A removed box no longer
        // suppresses others.
        while (j < boxes.size()) {
            if (overlapRatio(boxes[i], boxes[j]) >= iouThreshold)
                boxes.erase(boxes.begin() + std::ptrdiff_t(j));
            else
                ++j;
        }
    }
}

} // namespace FaceBoxDecoding
