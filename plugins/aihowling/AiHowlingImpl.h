// Howling detection over one channel of 16 kHz audio: features and howling measures every
// 40 ms, the network over the last 32 of them every 1.28 s, whose result is the howling
// likelihood (0 to 1) of each of those 32 steps, oldest first.
#pragma once

#include "AiHowling.h"
#include "HowlingFeatureExtractor.h"
#include "HowlingNet.h"

#include <array>
#include <memory>
#include <vector>

namespace qv_aihowling {

class AiHowlingImpl : public AiHowling
{
public:
    // The model blob is borrowed; the defaults are the library's own.
    AiHowlingImpl();
    AiHowlingImpl(const unsigned char *model, unsigned modelSize);
    ~AiHowlingImpl() override;

    int reset() override;
    int setEnabled(bool enabled) override;
    bool isEnabled() const override { return m_enabled; }
    void getResult(float *out) const override;
    bool isResultReady() const override { return m_resultReady; }
    void clearResultReady() override { m_resultReady = false; }
    void process(const int16_t *samples) override;

private:
    struct Channel
    {
        Channel(const unsigned char *model, unsigned modelSize)
            : net(model, modelSize)
        { }
        HowlingFeatureExtractor extractor;
        HowlingNet net;
    };

    const unsigned char *m_model;
    unsigned m_modelSize;
    bool m_enabled = false;
    int m_channels = 1;
    int m_sampleRateHz = 16000;
    std::array<float, kHowlingResultCount> m_result {};
    bool m_resultReady = false;
    std::vector<std::unique_ptr<Channel>> m_perChannel;
};

} // namespace qv_aihowling
