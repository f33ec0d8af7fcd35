#include "FaceDetector.h"

#include <cstdio>

#include <libyuv/scale.h>

namespace qv_faceenhance {

FaceDetector::FaceDetector(const unsigned char *model, unsigned modelSize)
    : m_model(model)
    , m_modelSize(modelSize)
    , m_thumbnail(size_t(kDetectorWidth) * kDetectorHeight)
{ }

bool FaceDetector::setUp()
{
    m_priors = buildPriors();
    auto context = std::make_unique<QVNN::QvnnManager>();
    if (context->createFromModelBuffer(m_model, m_modelSize) != 0
        || context->createContainer(QVNN::QvnnConfig { 1, 0, 0, 1, 1, 0, 0, 0 }) != QVNN::QVNN_OK
        || context->resizeTensor(1, 1, kDetectorHeight, kDetectorWidth, nullptr) != QVNN::QVNN_OK) {
        std::printf("FaceDetector: network not loaded: %s\n", context->lastError().c_str());
        return false;
    }
    const QVNN::QvnnTensor *scores = context->getOutputTensor("scores");
    const QVNN::QvnnTensor *boxes = context->getOutputTensor("boxes");
    if (!scores || !boxes || scores->elementSize() != 2 * m_priors.size()
        || boxes->elementSize() != 4 * m_priors.size()
        || scores->dataType != QVNN::QvnnDataType::Float32) {
        std::printf("FaceDetector: network outputs do not fit the priors\n");
        return false;
    }
    m_context = std::move(context);
    return true;
}

std::vector<FaceBox> FaceDetector::detect(const uint8_t *luma, int width, int height, int stride)
{
    if (!m_context)
        return {};
    libyuv::ScalePlane(luma, stride, width, height, m_thumbnail.data(), kDetectorWidth,
                       kDetectorWidth, kDetectorHeight, libyuv::kFilterBox);
    float *input = m_context->getIntputTensor()->floatData();
    for (size_t i = 0; i < m_thumbnail.size(); ++i)
        input[i] = (float(m_thumbnail[i]) - 127.0f) / 128.0f;
    if (m_context->runNetModel() != QVNN::QVNN_OK)
        return {};
    const std::vector<FaceBox> candidates
        = decodeBoxes(m_context->getOutputTensor("scores")->floatData(),
                      m_context->getOutputTensor("boxes")->floatData(), m_priors, width, height);
    return mergeBoxes(candidates, &m_remembered);
}

} // namespace qv_faceenhance
