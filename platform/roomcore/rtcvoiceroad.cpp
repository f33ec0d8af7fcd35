/*
 * Cuts the microphone's samples into fixed blocks and runs them through howling detection on a
 * separate thread. hearMicrophone fills m_partial, moves full blocks to m_waiting and wakes run,
 * which takes one block at a time and keeps the verdict in m_howling. m_mutex guards the queue,
 * the counters and the flags by which other threads ask for new stages; the stages themselves are
 * touched by the road's thread alone. shutDown is final: once m_stopping is set, no block is taken
 * and no thread starts.
 */
#include "rtcvoiceroad.h"

#include "rtcpluginmodule.h"
#include "rtcvoicestages.h"

#include <QDebug>

#include <chrono>

namespace {

// A steady clock, so a change of the system time does not disturb the report interval.
qint64 steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

RtcVoiceRoad::RtcVoiceRoad()
    : RtcVoiceRoad(
        [] { return RtcPluginModule::shared().makeVoiceStages(RtcPluginModule::pluginFolder()); })
{ }

RtcVoiceRoad::RtcVoiceRoad(StagesMaker makeStages)
    : m_makeStages(std::move(makeStages))
{ }

RtcVoiceRoad::~RtcVoiceRoad()
{
    shutDown();
}

void RtcVoiceRoad::shutDown()
{
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        // Set under the lock under which hearMicrophone starts the thread, so none can appear
        // after the join below. Waiting blocks are discarded, not worked off.
        m_stopping = true;
        m_waiting.clear();
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void RtcVoiceRoad::setStagesMaker(StagesMaker makeStages)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_makeStages = std::move(makeStages);
    m_makerChanged = true;
}

void RtcVoiceRoad::restartMicrophone()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_partial.clear();
    // Blocks cleared here do not count as dropped.
    m_waiting.clear();
    m_restarted = true;
}

quint64 RtcVoiceRoad::droppedBlocks() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_dropped;
}

quint64 RtcVoiceRoad::processedBlocks() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_processed;
}

void RtcVoiceRoad::hearMicrophone(const qint16 *samples, int count)
{
    if (!samples || count <= 0)
        return;
    bool queued = false;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (m_stopping)
            return;
        for (int i = 0; i < count; ++i) {
            m_partial.push_back(samples[i]);
            if (int(m_partial.size()) < RtcVoiceStages::kBlockSamples)
                continue;
            // With 50 blocks waiting, the oldest makes room for the new one, so the delay stays
            // bounded.
            if (int(m_waiting.size()) >= kMostWaitingBlocks) {
                m_waiting.pop_front();
                ++m_dropped;
            }
            m_waiting.push_back(std::move(m_partial));
            m_partial = std::vector<qint16>();
            m_partial.reserve(size_t(RtcVoiceStages::kBlockSamples));
            queued = true;
        }
        // The thread starts with the first full block; doing it under the lock keeps two callers
        // from starting two.
        if (queued && !m_thread.joinable())
            m_thread = std::thread(&RtcVoiceRoad::run, this);
    }
    if (queued)
        m_wake.notify_one();
}

void RtcVoiceRoad::run()
{
    m_lastReportMs = steadyMs();
    for (;;) {
        std::vector<qint16> block;
        bool restart = false;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_waiting.empty(); });
            if (m_stopping)
                break;
            block = std::move(m_waiting.front());
            m_waiting.pop_front();
            // Copied under the lock so that the maker can run outside it while setStagesMaker
            // replaces the original.
            if (m_makerChanged || !m_stagesMade)
                m_usedMaker = m_makeStages;
            // New stages, or another microphone: the detector starts over.
            restart = m_makerChanged || m_restarted || !m_stagesMade;
            m_makerChanged = false;
            m_restarted = false;
        }
        if (restart) {
            // The old stages are destroyed first; the assignment alone would make the new ones
            // while the old still lived.
            m_stages.reset();
            m_stages = m_usedMaker ? m_usedMaker() : nullptr;
            if (!m_stagesMade && !m_stages)
                qInfo() << "voice road: no media plug-ins; no howling is listened for";
            m_stagesMade = true;
            if (m_howling) {
                qInfo() << "voice: howling stopped";
                m_howling = false;
            }
        }
        // Runs without the lock, so a slow detector does not hold up hearMicrophone.
        const RtcVoiceStages::Howling verdict
            = m_stages ? m_stages->listen(block.data()) : RtcVoiceStages::Howling::NoVerdict;
        // A block without a verdict leaves the last one standing.
        if (verdict != RtcVoiceStages::Howling::NoVerdict) {
            const bool heard = verdict == RtcVoiceStages::Howling::Heard;
            // Said before it is kept: whoever sees the new verdict finds it logged.
            if (m_howling != heard) {
                qInfo() << (heard ? "voice: howling heard" : "voice: howling stopped");
                m_howling = heard;
            }
        }
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            ++m_processed;
        }
        reportDrops();
    }
    m_stages.reset();
}

// Called after each processed block, so nothing is reported while no blocks come. The total is
// compared with the last one seen: 120 after 100 reports 20.
void RtcVoiceRoad::reportDrops()
{
    const qint64 now = steadyMs();
    if (now - m_lastReportMs < kDropReportMs)
        return;
    quint64 dropped = 0;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        dropped = m_dropped;
    }
    if (dropped > m_droppedReported)
        qWarning().noquote() << "voice road:" << dropped - m_droppedReported
                             << "microphone blocks dropped in the last minute (the road could "
                                "not keep up)";
    m_droppedReported = dropped;
    m_lastReportMs = now;
}
