/*
 * Runs each 160-sample block through a channel's feature extractor and, once 32 new vectors are
 * there, through its network, then keeps the outputs for polling. Blocks are dropped until
 * setEnabled(true) has built the channels.
 */
#include "AiHowlingImpl.h"

#include "HowlingData.h"

#include <algorithm>

namespace qv_aihowling {

AiHowlingImpl::AiHowlingImpl()
    : AiHowlingImpl(kHowlingModel, kHowlingModelSize)
{ }

AiHowlingImpl::AiHowlingImpl(const unsigned char *model, unsigned modelSize)
    : m_model(model)
    , m_modelSize(modelSize)
{ }

AiHowlingImpl::~AiHowlingImpl() = default;

int AiHowlingImpl::reset()
{
    m_perChannel.clear();
    m_enabled = false;
    m_channels = 1;
    m_sampleRateHz = 16000;
    m_result.fill(0.0f);
    m_resultReady = false;
    return 0;
}

// Enabling twice changes nothing, but enabling after a disable starts with new channels, so audio
// from before the pause never mixes with later audio.
int AiHowlingImpl::setEnabled(bool enabled)
{
    if (!enabled) {
        m_enabled = false; // the per-channel state stays until replaced or reset
        return 0;
    }
    if (m_enabled)
        return 0;
    std::vector<std::unique_ptr<Channel>> fresh;
    for (int c = 0; c < m_channels; ++c)
        fresh.push_back(std::make_unique<Channel>(m_model, m_modelSize));
    m_perChannel = std::move(fresh);
    m_enabled = true;
    return 0;
}

// Copies zeros until a first result exists, and leaves the ready flag set.
void AiHowlingImpl::getResult(float *out) const
{
    std::copy(m_result.begin(), m_result.end(), out);
}

void AiHowlingImpl::process(const int16_t *samples)
{
    if (!m_enabled || !samples)
        return;
    for (const std::unique_ptr<Channel> &channel : m_perChannel) {
        channel->extractor.process(samples);
        // True on one call in 128: 4 blocks per vector times 32 vectors.
        if (!channel->extractor.isReady())
            continue;
        channel->extractor.clearReady();
        m_resultReady = true;
        channel->net.run(channel->extractor.history(), channel->extractor.measures());
        m_result = channel->net.outputs();
    }
}

} // namespace qv_aihowling
