// Edge-preserving recursive denoise of the luma plane of I420 frames: a spatial pass
// against the filtered left neighbour and a temporal pass against the previous output.
#pragma once

#include "DenoiseMath.h"
#include "DenoiseVector.h"
#include "VideoDenoiseFilter.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace qv_denoise {

class VideoDenoise : public VideoDenoiseFilter
{
public:
    static constexpr long long kMaxLumaBytes = 1280LL * 720LL;

    VideoDenoise();
    ~VideoDenoise() override;

    int process(const VideoFrameDesc *input, VideoFrameDesc *output) override;

private:
    void reportRefusal(const char *reason, long long bytes);
    static void copyChroma(const VideoFrameDesc &input, VideoFrameDesc *output);

    bool m_initialised = false;
    bool m_refusalReported = false;
    size_t m_rowLength = 0;
    size_t m_height = 0;
    std::vector<uint8_t> m_history; // the previous output luma, empty when restarted
    std::unique_ptr<DenoiseTable> m_temporalTable;
    std::unique_ptr<DenoiseTable> m_spatialTable;
    DenoiseVectorCurves m_vectorCurves;
};

} // namespace qv_denoise
