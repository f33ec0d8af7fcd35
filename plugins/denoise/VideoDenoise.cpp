#include "VideoDenoise.h"

#include <cstdio>
#include <cstring>

namespace qv_denoise {

VideoDenoise::VideoDenoise() = default;

VideoDenoise::~VideoDenoise() = default;

void VideoDenoise::reportRefusal(const char *reason, long long bytes)
{
    // Once per engine: the host sends the same frames at video rate.
    if (m_refusalReported)
        return;
    m_refusalReported = true;
    std::printf("VideoDenoise: %s (%lld bytes), frame not processed\n", reason, bytes);
}

void VideoDenoise::copyChroma(const VideoFrameDesc &input, VideoFrameDesc *output)
{
    // A distinct output of the same geometry gets the input's chroma planes (rows of half
    // the luma stride, rounded up), so that it shows the picture and not stale colour.
    if (output->data == input.data || output->yStride != input.yStride
        || output->height != input.height)
        return;
    const size_t lumaBytes = size_t(input.yStride) * size_t(input.height);
    const size_t chromaBytes
        = 2 * ((size_t(input.yStride) + 1) / 2) * ((size_t(input.height) + 1) / 2);
    std::memcpy(output->data + lumaBytes, input.data + lumaBytes, chromaBytes);
}

int VideoDenoise::process(const VideoFrameDesc *input, VideoFrameDesc *output)
{
    if (!input || !output || !input->data || !output->data)
        return -1;
    // The stride is the row length.  Multiply in 64 bits: a large stride times a large
    // height must not wrap around below the limit.
    const long long rowLength = input->yStride;
    const long long height = input->height;
    if (rowLength <= 0 || height <= 0)
        return -1;
    const long long lumaBytes = rowLength * height;
    if (lumaBytes > kMaxLumaBytes) {
        reportRefusal("luma plane above the limit", lumaBytes);
        return -1;
    }
    // The luma is written contiguously: the output plane must hold all of it.
    const long long outputBytes = static_cast<long long>(output->yStride) * output->height;
    if (output->yStride <= 0 || output->height <= 0 || outputBytes < lumaBytes) {
        reportRefusal("output luma plane smaller than the input's", outputBytes);
        return -1;
    }
    const auto byteCount = static_cast<size_t>(lumaBytes);

    if (!m_initialised) {
        const DenoiseCurve temporal = buildCurve(kTemporalStrength);
        const DenoiseCurve spatial = buildCurve(kSpatialStrength);
        m_temporalTable = std::make_unique<DenoiseTable>(buildTable(temporal));
        m_spatialTable = std::make_unique<DenoiseTable>(buildTable(spatial));
        m_vectorCurves = buildVectorCurves(spatial, temporal);
        m_initialised = true;
        std::memmove(output->data, input->data, byteCount);
        copyChroma(*input, output);
        return -1;
    }

    if (static_cast<size_t>(rowLength) != m_rowLength || static_cast<size_t>(height) != m_height) {
        m_history.clear();
        m_rowLength = static_cast<size_t>(rowLength);
        m_height = static_cast<size_t>(height);
    }
    if (m_history.empty())
        m_history.assign(input->data, input->data + byteCount);

    if (m_vectorCurves.usable && processorHasAvx512())
        filterLumaPlaneAvx512(input->data, output->data, m_history.data(), m_rowLength, m_height,
                              m_vectorCurves, *m_spatialTable, *m_temporalTable);
    else if (m_vectorCurves.usable && processorHasAvx2())
        filterLumaPlaneAvx2(input->data, output->data, m_history.data(), m_rowLength, m_height,
                            m_vectorCurves, *m_spatialTable, *m_temporalTable);
    else if (m_vectorCurves.usable && processorHasSse41())
        filterLumaPlaneSse41(input->data, output->data, m_history.data(), m_rowLength, m_height,
                             m_vectorCurves, *m_spatialTable, *m_temporalTable);
    else
        filterLumaPlane(input->data, output->data, m_history.data(), m_rowLength, m_height,
                        *m_spatialTable, *m_temporalTable);
    copyChroma(*input, output);
    return 0;
}

} // namespace qv_denoise
