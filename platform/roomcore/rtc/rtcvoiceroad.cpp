/*
 * Runs voice processing on one worker thread fed from two sides. hearMicrophone cuts recorded
 * samples into blocks and queues them, and takeStereo drains finished stereo frames and wakes the
 * worker when more are wanted. Each pass of run picks up its work under the mutex, then releases
 * it and rebuilds the stages if asked, listens to one microphone block, places one block of voices
 * and reports drops. The stages are therefore never called with the mutex held, and callers wait
 * only for short queue operations. The thread starts with the first full block or playout, and
 * shutDown ends it for good.
 */
#include "rtcvoiceroad.h"

#include "rtcpluginmodule.h"
#include "rtcvoiceplayout.h"
#include "rtcvoicestages.h"

#include <QDebug>

#include <algorithm>
#include <chrono>

namespace {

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

// The flag is set under the mutex so that the worker cannot miss it between testing its wait
// condition and sleeping. The join comes after the mutex is released, because the worker needs it
// to finish its pass. A second call finds nothing to join, so the destructor can follow an
// explicit shutDown.
void RtcVoiceRoad::shutDown()
{
    {
        std::lock_guard<std::mutex> guard(m_mutex);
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

// No wake is sent: the flag waits for the next pass, where makeStages acts on it before that
// pass's block is heard.
void RtcVoiceRoad::restartMicrophone()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_partial.clear();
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

quint64 RtcVoiceRoad::placedBlocks() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_placed;
}

// A thread that was started stays joinable until shutDown joins it, so this starts at most one;
// m_stopping keeps a late call from starting another that nobody would join.
void RtcVoiceRoad::startThread()
{
    if (!m_thread.joinable() && !m_stopping)
        m_thread = std::thread(&RtcVoiceRoad::run, this);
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
        // The remainder carries over between calls: with 100 samples left from before, 400 new
        // ones complete three blocks of 160 and leave 20 in m_partial.
        for (int i = 0; i < count; ++i) {
            m_partial.push_back(samples[i]);
            if (int(m_partial.size()) < RtcVoiceStages::kBlockSamples)
                continue;
            // The oldest block makes room for the newest, so a slow worker hears recent sound with
            // a gap rather than falling ever further behind.
            if (int(m_waiting.size()) >= kMostWaitingBlocks) {
                m_waiting.pop_front();
                ++m_dropped;
            }
            m_waiting.push_back(std::move(m_partial));
            // A moved-from vector has no guaranteed content, so a fresh one is assigned before the
            // next sample is pushed.
            m_partial = std::vector<qint16>();
            m_partial.reserve(size_t(RtcVoiceStages::kBlockSamples));
            queued = true;
        }
        if (queued)
            startThread();
    }
    if (queued)
        m_wake.notify_one();
}

void RtcVoiceRoad::placeVoices(std::shared_ptr<RtcVoicePlayout> playout)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_playout = std::move(playout);
    m_stereo.clear();
    // Zero means the speaker has not asked yet, so no voices are taken from the new playout until
    // the first takeStereo.
    m_asked = 0;
    // Started here rather than by the speaker, whose thread must not wait for it.
    if (m_playout)
        startThread();
}

void RtcVoiceRoad::stopPlacing(const std::shared_ptr<RtcVoicePlayout> &playout)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    if (m_playout != playout)
        return;
    m_playout.reset();
    m_stereo.clear();
    m_asked = 0;
}

// True while one more whole block still fits under the target. If the speaker asks for 320 frames
// the target is 640, so a block is made with 480 frames waiting (480 + 160 = 640) but not with
// 500. The lower clamp matters for small requests: at 50 frames the target is 160, not 100, so a
// block can still be made when nothing waits.
bool RtcVoiceRoad::stereoWanted() const
{
    if (!m_playout || m_asked <= 0)
        return false;
    const int ahead
        = std::clamp(2 * m_asked, int(RtcVoiceStages::kBlockSamples), kMostStereoFrames);
    return int(m_stereo.size() / 2) + RtcVoiceStages::kBlockSamples <= ahead;
}

int RtcVoiceRoad::takeStereo(qint16 *stereo, int frames)
{
    if (!stereo || frames <= 0)
        return 0;
    size_t ready = 0;
    bool wanted = false;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (m_playout) {
            // Keeps the largest request since the playout was set, so a single short request does
            // not shrink the reserve. The cap also keeps the doubling in stereoWanted within
            // range.
            m_asked = std::max(m_asked, std::min(frames, kMostStereoFrames));
            ready = std::min(m_stereo.size(), 2 * size_t(frames));
            std::copy(m_stereo.begin(), m_stereo.begin() + ready, stereo);
            m_stereo.erase(m_stereo.begin(), m_stereo.begin() + ready);
            wanted = stereoWanted();
        }
    }
    // Counts are in samples here, two per frame. Without a playout ready stays 0 and the whole
    // buffer becomes silence.
    std::fill(stereo + ready, stereo + 2 * size_t(frames), qint16(0));
    if (wanted)
        m_wake.notify_one();
    return int(ready / 2);
}

void RtcVoiceRoad::run()
{
    m_lastReportMs = steadyMs();
    for (;;) {
        std::vector<qint16> block;
        std::shared_ptr<RtcVoicePlayout> playout;
        bool restart = false;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // The condition is tested before sleeping and again after each wake, so a notification
            // sent while the worker was busy is not lost.
            m_wake.wait(lock,
                        [this] { return m_stopping || !m_waiting.empty() || stereoWanted(); });
            if (m_stopping)
                break;
            if (!m_waiting.empty()) {
                block = std::move(m_waiting.front());
                m_waiting.pop_front();
            }
            // The shared pointer keeps the playout alive through place, even if stopPlacing drops
            // the member meanwhile.
            if (stereoWanted())
                playout = m_playout;
            // Copied under the mutex because the maker runs without it, and setStagesMaker may
            // replace m_makeStages at that moment.
            if (m_makerChanged || !m_stagesMade)
                m_usedMaker = m_makeStages;
            // New stages, or another microphone: the detector starts over.
            restart = m_makerChanged || m_restarted || !m_stagesMade;
            m_makerChanged = false;
            m_restarted = false;
        }
        makeStages(restart);
        if (!block.empty())
            listen(block);
        if (playout)
            place(playout);
        reportDrops();
    }
    // Destroyed here so that the stages end on the thread that made and used them.
    m_stages.reset();
}

void RtcVoiceRoad::makeStages(bool restart)
{
    if (!restart)
        return;
    // The old stages end before the maker runs, so two sets never exist side by side.
    m_stages.reset();
    m_stages = m_usedMaker ? m_usedMaker() : nullptr;
    if (!m_stagesMade && !m_stages)
        qInfo() << "voice road: no media plug-ins; no howling is listened for";
    m_stagesMade = true;
    // The new detector has given no verdict yet, so one left over from the old detector must not
    // stand.
    if (m_howling) {
        qInfo() << "voice: howling stopped";
        m_howling = false;
    }
}

void RtcVoiceRoad::listen(const std::vector<qint16> &block)
{
    const RtcVoiceStages::Howling verdict
        = m_stages ? m_stages->listen(block.data()) : RtcVoiceStages::Howling::NoVerdict;
    // NoVerdict leaves m_howling as it was, so the last verdict holds through the blocks between
    // two verdicts.
    if (verdict != RtcVoiceStages::Howling::NoVerdict) {
        const bool heard = verdict == RtcVoiceStages::Howling::Heard;
        // Said before it is kept: whoever sees the new verdict finds it logged.
        if (m_howling != heard) {
            qInfo() << (heard ? "voice: howling heard" : "voice: howling stopped");
            m_howling = heard;
        }
    }
    // Counted last, so whoever sees the new count also finds this block's verdict in place.
    std::lock_guard<std::mutex> guard(m_mutex);
    ++m_processed;
}

// Takes from the playout before locking the road's own mutex, so the two locks are never held
// together. With no members a block of silence is still queued and counted, which keeps the
// speaker's reserve filled.
void RtcVoiceRoad::place(const std::shared_ptr<RtcVoicePlayout> &playout)
{
    constexpr int kBlock = RtcVoiceStages::kBlockSamples;
    const std::vector<RtcVoicePlayout::MemberSamples> members = playout->take(kBlock);
    std::vector<qint16> stereo(size_t(2 * kBlock), 0);
    if (!members.empty()) {
        std::vector<RtcVoiceBlock> voices;
        voices.reserve(members.size());
        for (const RtcVoicePlayout::MemberSamples &member : members)
            voices.push_back({ member.userId, member.samples.data() });
        // The fallback writes every sample of both sides: two members at 20000 sum to 40000, which
        // is clamped to 32767 left and right.
        if (!m_stages || !m_stages->spatialise(voices, stereo.data())) {
            if (!m_plainMixSaid)
                qInfo() << "voice road: no spatial audio; the members' voices play mixed";
            m_plainMixSaid = true;
            for (int i = 0; i < kBlock; ++i) {
                int sum = 0;
                for (const RtcVoicePlayout::MemberSamples &member : members)
                    sum += member.samples[size_t(i)];
                stereo[size_t(2 * i)] = stereo[size_t(2 * i + 1)]
                    = qint16(std::clamp(sum, -32768, 32767));
            }
        }
    }
    std::lock_guard<std::mutex> guard(m_mutex);
    // Another playout, or none, since the block was taken: it is not for this speaker.
    if (m_playout != playout)
        return;
    m_stereo.insert(m_stereo.end(), stereo.begin(), stereo.end());
    ++m_placed;
}

// Called once per pass, so a sleeping road reports nothing. The warning gives the difference since
// the last report: with m_dropped at 70 and 50 already reported it says 20.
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
