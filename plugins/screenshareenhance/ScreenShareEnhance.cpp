/*
 * Runs a frame's luma through the network: process checks the frames, loads the model on the first
 * usable call, resizes the network when the picture size changes, converts the rows to Q14, runs
 * the model and writes bytes back. The context and the remembered size are shared between calls
 * without a lock, so calls on one object must not overlap.
 */
#include "ScreenShareEnhance.h"

#include "LumaConversion.h"
#include "ScreenShareModels.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace qv_screenshareenhance {

// The caller owns the returned object and has to delete it.
ScreenShareEnhanceBase *createScreenShareEnhance()
{
    return new ScreenShareEnhance();
}

ScreenShareEnhance::ScreenShareEnhance()
    : ScreenShareEnhance(kScreenShareModel, kScreenShareModelSize)
{ }

// Only the pointer is kept, and the blob is first read during process, so it must outlive the
// constructor call.
ScreenShareEnhance::ScreenShareEnhance(const unsigned char *model, unsigned modelSize)
    : m_model(model)
    , m_modelSize(modelSize)
{ }

ScreenShareEnhance::~ScreenShareEnhance() = default;

bool ScreenShareEnhance::ensureContext()
{
    if (m_initialised)
        return m_context != nullptr;
    // Set before the attempt, so a failure is remembered: later calls return false without loading
    // or printing again.
    m_initialised = true;
    auto context = std::make_unique<QVNN::QvnnManager>();
    if (context->createFromModelBuffer(m_model, m_modelSize) != 0
        || context->createContainer(QVNN::QvnnConfig { 1, 0, 1, 1, 1, 0, 0, 0 }) != QVNN::QVNN_OK
        || !context->getIntputTensor() || !context->getOutputTensor(m_outputName)) {
        std::printf("ScreenShareEnhance: network not loaded: %s\n", context->lastError().c_str());
        return false;
    }
    m_modelWidth = context->getIntputTensor()->width;
    m_modelHeight = context->getIntputTensor()->height;
    m_context = std::move(context);
    return true;
}

int ScreenShareEnhance::process(const VideoFrameDesc *input, VideoFrameDesc *output)
{
    if (!input || !output || !input->data || !output->data)
        return -1;
    const int width = input->width;
    const int height = input->height;
    const int inStride = input->yStride;
    const int outStride = output->yStride;
    if (width <= 0 || height <= 0 || inStride < width || outStride < width
        || output->height < height)
        return -1;
    if (!ensureContext())
        return -1;
    // The new size is stored only after a successful resize, so a failed one is tried again with
    // the next frame.
    if (width != m_modelWidth || height != m_modelHeight) {
        if (m_context->resizeTensor(1, 1, height, width, nullptr) != QVNN::QVNN_OK)
            return -1;
        m_modelWidth = width;
        m_modelHeight = height;
    }

    // Fetched after the resize, since reshaping a tensor can move its element buffer. The values
    // are taken as int16, so the model has to be a Q14 one.
    QVNN::QvnnTensor *in = m_context->getIntputTensor();
    int16_t *values = static_cast<int16_t *>(in->setInternalData());
    // The tensor rows are packed while the frame rows are a stride apart: at width 640 and stride
    // 704, row 2 is read from byte 1408 and written from element 1280.
    for (int y = 0; y < height; ++y)
        lumaToQ14(input->data + size_t(y) * inStride, values + size_t(y) * width, size_t(width));
    if (m_context->runNetModel() != QVNN::QVNN_OK)
        return -1;

    const QVNN::QvnnTensor *out = m_context->getOutputTensor(m_outputName);
    const int16_t *results = out->q14Data();
    // The network's output may be smaller than the picture; pixels beyond it are left as they are
    // in the output frame.
    const int rows = std::min(out->height, height);
    const int columns = std::min(out->width, width);
    for (int y = 0; y < rows; ++y)
        q14ToLuma(results + size_t(y) * out->width, output->data + size_t(y) * outStride,
                  size_t(columns));

    // A distinct output of the same geometry gets the input's chroma planes.
    if (output->data != input->data && outStride == inStride && output->height == height) {
        const size_t lumaBytes = size_t(inStride) * height;
        // Two planes with both sides halved and rounded up: stride 640 and height 480 give 2 * 320
        // * 240 = 153600 bytes, starting right after the luma.
        const size_t chromaBytes = 2 * ((size_t(inStride) + 1) / 2) * ((size_t(height) + 1) / 2);
        std::memcpy(output->data + lumaBytes, input->data + lumaBytes, chromaBytes);
    }
    return 0;
}

} // namespace qv_screenshareenhance
