// The enhancement network: loaded with the detector, its input size read; frames are
// sharpened by the unsharp mask (FaceSharpen.h) with its coefficients.
#pragma once

#include "QvnnManager.h"

#include <array>
#include <memory>
#include <vector>

namespace qv_faceenhance {

class FaceEnhanceNet
{
public:
    FaceEnhanceNet(const unsigned char *model, unsigned modelSize);

    bool setUp();
    int inputWidth() const { return m_inputWidth; }
    int inputHeight() const { return m_inputHeight; }

    // The Gaussian (outer, inner, centre) and the five sharpening pairs (a, b).
    static const std::array<float, 13> &coefficients();

private:
    const unsigned char *m_model;
    unsigned m_modelSize;
    std::unique_ptr<QVNN::QvnnManager> m_context;
    int m_inputWidth = 0;
    int m_inputHeight = 0;
    std::vector<float> m_workIn;
    std::vector<float> m_workOut;
};

} // namespace qv_faceenhance
