#pragma once

#include "roomcore/roomcore_global.h"

#include <QtGlobal>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class RtcVoiceStages;

// The road of the microphone's voice, on a media thread of its own: every block of what the
// microphone recorded goes through howling detection, whose verdict is logged as it turns
// ("voice: howling heard", "voice: howling stopped") and kept (isHowling).  Nothing of the
// voice sent changes.  The plug-ins come from the plug-in module with the first block;
// without them no verdict comes.  At most kMostWaitingBlocks wait at the entry: beyond them
// the oldest goes (the drops are counted and logged once a minute).
class ROOMCORE_EXPORT RtcVoiceRoad
{
public:
    using StagesMaker = std::function<std::unique_ptr<RtcVoiceStages>()>;

    // Half a second of blocks.
    static constexpr int kMostWaitingBlocks = 50;
    static constexpr int kDropReportMs = 60000;

    // The stages over the program's plug-in folder (RtcPluginModule).
    RtcVoiceRoad();
    // The stages maker runs on the road's thread, once, with the first block.
    explicit RtcVoiceRoad(StagesMaker makeStages);
    ~RtcVoiceRoad();

    RtcVoiceRoad(const RtcVoiceRoad &) = delete;
    RtcVoiceRoad &operator=(const RtcVoiceRoad &) = delete;

    // From any thread: samples the microphone recorded, in order (16-bit mono at
    // kRtcTestSampleRateHz, any count; cut into the plug-ins' blocks here).
    void hearMicrophone(const qint16 *samples, int count);
    // A new microphone: what is left of the last one's block is dropped, the verdict starts
    // over (the detector hears 1.28 s before its next one).
    void restartMicrophone();
    // Replaces what makes the stages (null: none); the stages in use end before the next
    // block, which makes the new ones.
    void setStagesMaker(StagesMaker makeStages);
    // Ends the road's thread and its plug-ins now; blocks heard later are dropped.
    void shutDown();

    // The last verdict: howling is heard.
    bool isHowling() const { return m_howling; }
    quint64 droppedBlocks() const;
    quint64 processedBlocks() const;

private:
    void run();
    void reportDrops();

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<qint16> m_partial;
    std::deque<std::vector<qint16>> m_waiting;
    StagesMaker m_makeStages;
    bool m_makerChanged = false;
    bool m_restarted = false;
    bool m_stopping = false;
    quint64 m_dropped = 0;
    quint64 m_processed = 0;
    std::atomic<bool> m_howling { false };

    // The road's thread alone.
    std::unique_ptr<RtcVoiceStages> m_stages;
    StagesMaker m_usedMaker;
    bool m_stagesMade = false;
    qint64 m_lastReportMs = 0;
    quint64 m_droppedReported = 0;
    std::thread m_thread;
};
