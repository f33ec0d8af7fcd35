#include "ScreenShareEnhance.h"

#include "LumaConversion.h"
#include "ScreenShareModels.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace qv_screenshareenhance {

namespace {

// A frame's U and V planes follow its luma plane, each with half the luma stride and half
// the rows, rounded up.
size_t chromaStride(const VideoFrameDesc &frame)
{
    return (size_t(frame.yStride) + 1) / 2;
}

size_t chromaRows(const VideoFrameDesc &frame)
{
    return (size_t(frame.height) + 1) / 2;
}

void copyChroma(const VideoFrameDesc &input, VideoFrameDesc *output)
{
    const size_t columns = (size_t(input.width) + 1) / 2;
    const size_t rows = chromaRows(input);
    const uint8_t *from = input.data + size_t(input.yStride) * input.height;
    uint8_t *to = output->data + size_t(output->yStride) * output->height;
    for (int plane = 0; plane < 2; ++plane) {
        for (size_t y = 0; y < rows; ++y)
            std::memcpy(to + y * chromaStride(*output), from + y * chromaStride(input), columns);
        from += chromaStride(input) * rows;
        to += chromaStride(*output) * chromaRows(*output);
    }
}

} // namespace

ScreenShareEnhanceBase *createScreenShareEnhance()
{
    return new ScreenShareEnhance();
}

ScreenShareEnhance::ScreenShareEnhance()
    : ScreenShareEnhance(kScreenShareModel, kScreenShareModelSize)
{ }

ScreenShareEnhance::ScreenShareEnhance(const unsigned char *model, unsigned modelSize)
    : m_model(model)
    , m_modelSize(modelSize)
{ }

ScreenShareEnhance::~ScreenShareEnhance() = default;

bool ScreenShareEnhance::ensureContext()
{
    if (m_initialised)
        return m_context != nullptr;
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
    if (width != m_modelWidth || height != m_modelHeight) {
        if (m_context->resizeTensor(1, 1, height, width, nullptr) != QVNN::QVNN_OK)
            return -1;
        m_modelWidth = width;
        m_modelHeight = height;
    }

    QVNN::QvnnTensor *in = m_context->getIntputTensor();
    int16_t *values = static_cast<int16_t *>(in->setInternalData());
    for (int y = 0; y < height; ++y)
        lumaToQ14(input->data + size_t(y) * inStride, values + size_t(y) * width, size_t(width));
    if (m_context->runNetModel() != QVNN::QVNN_OK)
        return -1;

    const QVNN::QvnnTensor *out = m_context->getOutputTensor(m_outputName);
    const int16_t *results = out->q14Data();
    const int rows = std::min(out->height, height);
    const int columns = std::min(out->width, width);
    for (int y = 0; y < rows; ++y)
        q14ToLuma(results + size_t(y) * out->width, output->data + size_t(y) * outStride,
                  size_t(columns));

    // A distinct output gets the input's chroma planes, row by row at each frame's own
    // chroma stride; the output's padding is left as it was.
    if (output->data != input->data)
        copyChroma(*input, output);
    return 0;
}

} // namespace qv_screenshareenhance
