// Finds the face boxes of a frame's luma plane and steadies them with the boxes of the
// previous frame.  No face network can be had here: the candidates come from a FaceFinder
// (OpenCV's face cascades in the plug-in).
#pragma once

#include "FaceFinder.h"
#include "FaceGeometry.h"

#include <memory>
#include <vector>

namespace qv_faceenhance {

class FaceDetector
{
public:
    explicit FaceDetector(std::unique_ptr<FaceFinder> finder);

    // Loads the finder's models; false when they cannot be read.
    bool setUp();
    // Boxes in pixels of the width x height picture (rows of stride bytes): the candidates
    // scoring above 0.8, merged, each pulled toward a remembered box it overlaps closely.
    std::vector<FaceBox> detect(const uint8_t *luma, int width, int height, int stride);

private:
    std::unique_ptr<FaceFinder> m_finder;
    bool m_loaded = false;
    std::vector<FaceBox> m_remembered;
};

} // namespace qv_faceenhance
