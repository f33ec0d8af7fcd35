// Finds face boxes on a 128 x 96 grey thumbnail of the luma plane with a small network.
#pragma once

#include "FaceGeometry.h"
#include "QvnnManager.h"

#include <memory>
#include <vector>

namespace qv_faceenhance {

class FaceDetector
{
public:
    // The model blob is borrowed for the life of the object.
    FaceDetector(const unsigned char *model, unsigned modelSize);

    // Builds the priors and the inference context; false when the model is refused.
    bool setUp();
    // Boxes in pixels of the width x height picture (rows of stride bytes).
    std::vector<FaceBox> detect(const uint8_t *luma, int width, int height, int stride);

private:
    const unsigned char *m_model;
    unsigned m_modelSize;
    std::vector<Prior> m_priors;
    std::vector<FaceBox> m_remembered;
    std::vector<uint8_t> m_thumbnail;
    std::unique_ptr<QVNN::QvnnManager> m_context;
};

} // namespace qv_faceenhance
