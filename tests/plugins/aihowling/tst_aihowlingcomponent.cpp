// The QVRtcAiHowling plug-in driven through the host, 10 ms of audio a round.
#include "HowlingData.h"
#include "HowlingFeatureExtractor.h"
#include "plugincomponent.h"
#include "pluginlibrary.h"
#include "support/paths/envpath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using rtchost::ExportLookup;
using rtchost::PluginComponent;
using rtchost::PluginLibrary;

namespace {

constexpr uint32_t kIndex = 0x4000032;

class AiHowlingComponent : public testing::Test
{
protected:
    void SetUp() override
    {
        m_library = std::make_unique<PluginLibrary>(requiredEnvPath("QV_AIHOWLING_PLUGIN"));
        ASSERT_TRUE(m_library->isLoaded()) << m_library->errorString();
        m_component = std::make_unique<PluginComponent>(
            m_library->functions(ExportLookup::Registry), "OMX.quorvel.aihowling.process");
        ASSERT_TRUE(m_component->isValid());
        ASSERT_EQ(m_component->checkComponentName(), OMX_ErrorNone);
    }

    OMX_ERRORTYPE set(int32_t command, uint8_t value)
    {
        PluginParamCommand cmd { command, &value };
        PluginParamHolder holder {};
        holder.command = &cmd;
        return m_component->setParameter(kIndex, &holder);
    }
    uint8_t getByte(int32_t command, OMX_ERRORTYPE *result = nullptr)
    {
        uint8_t value = 0xAA;
        PluginParamCommand cmd { command, &value };
        const OMX_ERRORTYPE r = m_component->getParameter(kIndex, &cmd);
        if (result)
            *result = r;
        return value;
    }
    std::vector<float> result()
    {
        std::vector<float> values(32, -1.0f);
        PluginParamCommand cmd { 1, values.data() };
        EXPECT_EQ(m_component->getParameter(kIndex, &cmd), OMX_ErrorNone);
        return values;
    }
    void feed(const std::vector<int16_t> &samples)
    {
        BufferPayload input { BufferPayloadPcm16, const_cast<int16_t *>(samples.data()) };
        EXPECT_EQ(m_component->emptyThisBuffer(&input), OMX_ErrorUndefined);
        BufferPayload output { BufferPayloadPcm16, nullptr };
        EXPECT_EQ(m_component->fillThisBuffer(&output), OMX_ErrorNone);
    }

    std::unique_ptr<PluginLibrary> m_library;
    std::unique_ptr<PluginComponent> m_component;
    const std::vector<int16_t> m_silence = std::vector<int16_t>(160, 0);
};

} // namespace

TEST_F(AiHowlingComponent, ReadyOnThe128thCallAfterEnabling)
{
    EXPECT_EQ(getByte(0), 0);
    feed(m_silence); // ignored while disabled
    ASSERT_EQ(set(0, 1), OMX_ErrorNone);
    EXPECT_EQ(getByte(0), 1);
    for (int call = 1; call <= 127; ++call) {
        feed(m_silence);
        ASSERT_EQ(getByte(2), 0) << "call " << call;
    }
    feed(m_silence);
    EXPECT_EQ(getByte(2), 1);
    // The network's 32 values: the mean of each feature row, here silence everywhere.
    double expected = 0;
    for (int m = 0; m < qv_aihowling::kHowlingBands; ++m)
        expected += (qv_aihowling::kHowlingFloorDb - qv_aihowling::kHowlingMeans[m])
            / qv_aihowling::kHowlingDeviations[m];
    expected /= qv_aihowling::kHowlingBands;
    for (float value : result())
        EXPECT_NEAR(value, expected, 1e-4);
    EXPECT_EQ(set(2, 0), OMX_ErrorNone);
    EXPECT_EQ(getByte(2), 0);
}

TEST_F(AiHowlingComponent, ReEnablingStartsTheHistoryAgain)
{
    ASSERT_EQ(set(0, 1), OMX_ErrorNone);
    for (int call = 0; call < 100; ++call)
        feed(m_silence);
    set(0, 0);
    EXPECT_EQ(getByte(0), 0);
    set(0, 1);
    for (int call = 1; call <= 127; ++call) {
        feed(m_silence);
        ASSERT_EQ(getByte(2), 0) << "call " << call;
    }
    feed(m_silence);
    EXPECT_EQ(getByte(2), 1);
}

TEST_F(AiHowlingComponent, ForeignIndexAndUnknownCommandsAreNotHandled)
{
    uint8_t value = 0;
    PluginParamCommand cmd { 0, &value };
    EXPECT_EQ(m_component->getParameter(0x4000034, &cmd), OMX_ErrorUndefined);
    PluginParamCommand unknown { 3, &value };
    EXPECT_EQ(m_component->getParameter(kIndex, &unknown), OMX_ErrorUndefined);
    EXPECT_EQ(set(7, 1), OMX_ErrorNone); // nothing happens
    EXPECT_EQ(getByte(0), 0);
}

TEST_F(AiHowlingComponent, DeInitEndsTheEngine)
{
    set(0, 1);
    EXPECT_EQ(m_component->componentDeInit(), OMX_ErrorNone);
    EXPECT_EQ(m_component->componentDeInit(), OMX_ErrorUndefined);
    OMX_ERRORTYPE r = OMX_ErrorUndefined;
    EXPECT_EQ(getByte(0, &r), 0xAA); // nothing written without an engine
    EXPECT_EQ(r, OMX_ErrorNone);
    EXPECT_EQ(set(0, 1), OMX_ErrorNone);
    feed(m_silence);
}
