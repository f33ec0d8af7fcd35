// What the face detector's last run used and found, for its tests and benchmark.
#pragma once

#include "QvFaceDetect.h"

#include <cstdint>
#include <vector>

// Reads a detector's internal state without running or changing it, so a test makes its run first
// and looks here afterwards. The minimum face size and the previous boxes come through the
// detector's publisher, the rest from the detector itself.
struct QvFaceDetectTestAccess
{
    static float scale(const QvFaceDetect &d) { return d.m_scale; }
    static int inputWidth(const QvFaceDetect &d) { return d.m_inputWidth; }
    static int inputHeight(const QvFaceDetect &d) { return d.m_inputHeight; }
    static float rotation(const QvFaceDetect &d) { return d.m_rotation; }
    static int tensorWidth(const QvFaceDetect &d)
    {
        // Without an input tensor the width is 0 rather than a null dereference.
        return d.m_inputTensor ? d.m_inputTensor->width : 0;
    }
    static int tensorHeight(const QvFaceDetect &d)
    {
        return d.m_inputTensor ? d.m_inputTensor->height : 0;
    }
    // The reference must not outlive the detector; copy the boxes to keep them.
    static const std::vector<DetectionBox> &candidates(const QvFaceDetect &d)
    {
        return d.m_candidates;
    }
    static uint64_t frameCounter(const QvFaceDetect &d) { return d.m_frameCounter; }
    static int minFaceSize(const QvFaceDetect &d) { return d.m_publisher.minFaceSize(); }
    static const std::vector<DetectionBox> &previousBoxes(const QvFaceDetect &d)
    {
        return d.m_publisher.previousBoxes();
    }
};
