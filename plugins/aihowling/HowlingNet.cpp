/*
 * Feeds 32 frames of features and measures to a network and keeps its outputs. The network is
 * loaded on the first run, not in the constructor, so the model bytes must still be valid then. A
 * failed load is remembered, and later runs return false at once.
 */
#include "HowlingNet.h"

#include "HowlingData.h"

#include <algorithm>
#include <cstdio>

namespace qv_aihowling {

HowlingNet::HowlingNet(const unsigned char *model, unsigned modelSize)
    : m_model(model)
    , m_modelSize(modelSize)
{ }

bool HowlingNet::ensureContext()
{
    if (m_context)
        return true;
    if (m_failed)
        return false;
    // Kept local until the checks pass, so a failure frees it and a set m_context means that the
    // tensors fit.
    auto context = std::make_unique<QVNN::QvnnManager>();
    if (context->createFromModelBuffer(m_model, m_modelSize) != 0
        || context->createContainer(QVNN::QvnnConfig { 1, 0, 0, 1, 1, 0, 0, 0 }) != QVNN::QVNN_OK) {
        std::printf("AiHowling: network not loaded: %s\n", context->lastError().c_str());
        m_failed = true;
        return false;
    }
    const QVNN::QvnnTensor *input = context->getIntputTensor("input");
    const QVNN::QvnnTensor *measures = context->getIntputTensor("measures");
    const QVNN::QvnnTensor *output = context->getOutputTensor("output");
    // run copies without bounds checks and relies on these sizes, such as 32 * 60 = 1920 feature
    // values.
    if (!input || !measures || !output || input->elementSize() != 32u * kHowlingBands
        || measures->elementSize() != 32u * HowlingMeasureCount
        || output->elementSize() != m_outputs.size()
        || input->dataType != QVNN::QvnnDataType::Float32) {
        std::printf("AiHowling: network tensors do not fit\n");
        m_failed = true;
        return false;
    }
    m_outputs.fill(0.0f);
    m_context = std::move(context);
    return true;
}

bool HowlingNet::run(const float *features, const float *measures)
{
    if (!ensureContext())
        return false;
    QVNN::QvnnTensor *input = m_context->getIntputTensor("input");
    std::copy(features, features + 32 * kHowlingBands, input->floatData());
    // One channel per measure, one row per frame.
    float *channels = m_context->getIntputTensor("measures")->floatData();
    // Turns rows of measures into one run of 32 per measure: measure 1 of row 2 lands at 1 * 32 +
    // 2 = 34.
    for (int row = 0; row < 32; ++row)
        for (int m = 0; m < HowlingMeasureCount; ++m)
            channels[m * 32 + row] = measures[row * HowlingMeasureCount + m];
    // On failure the outputs of the last successful run stay in place.
    if (m_context->runNetModel() != QVNN::QVNN_OK)
        return false;
    const QVNN::QvnnTensor *output = m_context->getOutputTensor("output");
    std::copy(output->floatData(), output->floatData() + m_outputs.size(), m_outputs.begin());
    return true;
}

} // namespace qv_aihowling
