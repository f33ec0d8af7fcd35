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

class RtcVoicePlayout;
class RtcVoiceStages;

// The road of the voices, on a media thread of its own.  Every block of what the microphone
// recorded goes through howling detection, whose verdict is logged as it turns ("voice:
// howling heard", "voice: howling stopped") and kept (isHowling).  Nothing of the voice sent
// changes.  At most kMostWaitingBlocks wait at the entry: beyond them the oldest goes (the
// drops are counted and logged once a minute).
// Where the room asks for spatial audio, the members' voices waiting in a playout are placed
// around the listener here too (placeVoices): as the speaker takes stereo (takeStereo), the
// road takes each member's next block from the playout and spatialises them into stereo
// frames that wait for the speaker, twice what it asked for last ahead of it, never more
// than kMostStereoFrames.  Where spatial audio does not work (no plug-in, or it failed) the
// blocks are mixed as the mono playout mixes them, the same on both sides (said once).
// The plug-ins come from the plug-in module with the first block of either; without them no
// verdict comes.
class ROOMCORE_EXPORT RtcVoiceRoad
{
public:
    using StagesMaker = std::function<std::unique_ptr<RtcVoiceStages>()>;

    // Half a second of blocks.
    static constexpr int kMostWaitingBlocks = 50;
    static constexpr int kDropReportMs = 60000;
    // 300 ms of stereo frames at kRtcTestSampleRateHz.
    static constexpr int kMostStereoFrames = 4800;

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
    // The members' voices of playout are placed around the listener from now on, from the
    // next stereo the speaker takes; what waited for the speaker is dropped.
    void placeVoices(std::shared_ptr<RtcVoicePlayout> playout);
    // Those of playout are no longer placed (nothing happens when another's are).
    void stopPlacing(const std::shared_ptr<RtcVoicePlayout> &playout);
    // From the speaker's thread: frames stereo frames (left, right) of the voices placed,
    // silence after those that are ready; answers how many were.  It never waits for the
    // plug-ins: it wakes the road to make the next ones.
    int takeStereo(qint16 *stereo, int frames);
    // Replaces what makes the stages (null: none); the stages in use end before the next
    // block, which makes the new ones.
    void setStagesMaker(StagesMaker makeStages);
    // Ends the road's thread and its plug-ins now; blocks heard later are dropped.
    void shutDown();

    // The last verdict: howling is heard.
    bool isHowling() const { return m_howling; }
    quint64 droppedBlocks() const;
    quint64 processedBlocks() const;
    // Blocks of the members' voices made into stereo (placed or mixed).
    quint64 placedBlocks() const;

private:
    // With the mutex held.
    void startThread();
    bool stereoWanted() const;
    void run();
    void makeStages(bool restart);
    void listen(const std::vector<qint16> &block);
    // One block of each member's voice from the playout into stereo.
    void place(const std::shared_ptr<RtcVoicePlayout> &playout);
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
    std::shared_ptr<RtcVoicePlayout> m_playout;
    // Interleaved stereo frames waiting for the speaker, and how many it asked for at most.
    std::deque<qint16> m_stereo;
    int m_asked = 0;
    quint64 m_placed = 0;
    std::atomic<bool> m_howling { false };

    // The road's thread alone.
    std::unique_ptr<RtcVoiceStages> m_stages;
    StagesMaker m_usedMaker;
    bool m_stagesMade = false;
    bool m_plainMixSaid = false;
    qint64 m_lastReportMs = 0;
    quint64 m_droppedReported = 0;
    std::thread m_thread;
};
