/*
 * Loads the enhancement model and reads its input size; whether this succeeds decides if
 * DesktopSegment sharpens frames or only copies them.
 */
#include "FaceEnhanceNet.h"

#include "FaceSharpen.h"

#include <cstdio>

namespace qv_faceenhance {

FaceEnhanceNet::FaceEnhanceNet(const unsigned char *model, unsigned modelSize)
    : m_model(model)
    , m_modelSize(modelSize)
{ }

bool FaceEnhanceNet::setUp()
{
    // Held locally until every step has passed, so a failure leaves m_context null and the sizes
    // at 0. The steps run in this order and stop at the first failure.
    auto context = std::make_unique<QVNN::QvnnManager>();
    if (context->createFromModelBuffer(m_model, m_modelSize) != 0
        || context->createContainer(QVNN::QvnnConfig { 1, 0, 0, 1, 1, 0, 0, 0 }) != QVNN::QVNN_OK
        || !context->getIntputTensor()) {
        std::printf("FaceEnhanceNet: network not loaded: %s\n", context->lastError().c_str());
        return false;
    }
    m_inputWidth = context->getIntputTensor()->width;
    m_inputHeight = context->getIntputTensor()->height;
    m_workIn.assign(size_t(m_inputWidth) * m_inputHeight, 0.0f);
    m_workOut.assign(m_workIn.size(), 0.0f);
    m_context = std::move(context);
    return true;
}

const std::array<float, 13> &FaceEnhanceNet::coefficients()
{
    // Built once and returned by reference. In each pair a - b is 1, which keeps flat areas at
    // their brightness.
    static const std::array<float, 13> values
        = { kGaussOuter, kGaussInner, kGaussCentre, 1.4f, 0.4f, 1.5f, 0.5f,
            1.6f,        0.6f,        1.8f,         0.8f, 2.2f, 1.2f };
    return values;
}

} // namespace qv_faceenhance
