// The howling network on the inference engine: every 1.28 s, the 32 feature vectors of
// 60 bands and the howling measures of the same 32 frames in, the howling likelihood of
// each of the 32 frames (0 to 1, oldest first) out.
#pragma once

#include "HowlingPeakMeasures.h"
#include "QvnnManager.h"

#include <array>
#include <memory>

namespace qv_aihowling {

class HowlingNet
{
public:
    // The model blob is borrowed for the life of the object.
    HowlingNet(const unsigned char *model, unsigned modelSize);

    // Runs over 32 rows of 60 features and 32 rows of HowlingMeasureCount measures (row 0
    // first); false when the network could not be made or run (the outputs are then zero).
    bool run(const float *features, const float *measures);
    const std::array<float, 32> &outputs() const { return m_outputs; }

private:
    bool ensureContext();

    const unsigned char *m_model;
    unsigned m_modelSize;
    std::unique_ptr<QVNN::QvnnManager> m_context;
    bool m_failed = false;
    std::array<float, 32> m_outputs {};
};

} // namespace qv_aihowling
