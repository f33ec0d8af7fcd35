#pragma once

#include "FaceKitTypes.h"

#include <vector>

// The detector's frame-to-frame filter: matches new boxes with the previous frame's, drops
// weak and small ones, publishes at most four and widens them with a per-position memory.
class DetectionPublisher
{
public:
    explicit DetectionPublisher(int minFaceSize = 0)
        : m_minFaceSize(minFaceSize)
    { }

    void setMinFaceSize(int size) { m_minFaceSize = size; }
    int minFaceSize() const { return m_minFaceSize; }

    // Blends and scores detections against previousBoxes, writes count, boxes and scores into
    // the result and replaces previousBoxes with the published ones.
    void matchAndPublish(std::vector<DetectionBox> &detections, FaceKitResult *result);
    // Widens published box i; frame size is swapped for orientation codes 1 and 3.
    void widenBox(int frameWidth, int frameHeight, int32_t &left, int32_t &top, int32_t &right,
                  int32_t &bottom, int orientation, int32_t &widthMemory,
                  int32_t &heightMemory) const;
    void widenPublished(int frameWidth, int frameHeight, int orientation, FaceKitResult *result);

    std::vector<DetectionBox> &previousBoxes() { return m_previousBoxes; }
    const std::vector<DetectionBox> &previousBoxes() const { return m_previousBoxes; }
    int32_t widthMemory(int i) const { return m_widthMemory[i]; }
    int32_t heightMemory(int i) const { return m_heightMemory[i]; }

private:
    int m_minFaceSize = 0;
    std::vector<DetectionBox> m_previousBoxes;
    int32_t m_widthMemory[4] = {};
    int32_t m_heightMemory[4] = {};
};
