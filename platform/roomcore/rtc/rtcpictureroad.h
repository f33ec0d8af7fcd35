#pragma once

#include "roomcore/roomcore_global.h"

#include <QImage>
#include <QSize>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class RtcPictureStages;
class RtcVideoProcessor;

// The road of the pictures received, on a media thread of its own: a member's camera
// picture that is shown larger than it came goes through super-resolution, a member's
// shared screen through screen-share enhancement, then to the member's processor.  Pictures
// that need neither never come here.  The plug-ins come from the plug-in module with the
// first picture; without them a picture goes on as it came.  One picture per processor waits
// at the entry at most: a picture that comes while another of the same processor waits
// takes its place (the drops are counted and logged once a minute), so a slow plug-in shows
// fewer pictures instead of older ones.
class ROOMCORE_EXPORT RtcPictureRoad
{
public:
    using StagesMaker = std::function<std::unique_ptr<RtcPictureStages>()>;

    enum class Work {
        // Super-resolution to the size the picture is shown at.
        Upscale,
        // Screen-share enhancement.
        EnhanceShare,
    };

    // The stages over the program's plug-in folder (RtcPluginModule).
    RtcPictureRoad();
    // The stages maker runs on the road's thread, once, with the first picture.
    explicit RtcPictureRoad(StagesMaker makeStages);
    ~RtcPictureRoad();

    RtcPictureRoad(const RtcPictureRoad &) = delete;
    RtcPictureRoad &operator=(const RtcPictureRoad &) = delete;

    // From any thread: frame through work (Upscale to shownSize), then to processor
    // (takeFrame) unless the processor has gone by then.
    void push(const std::shared_ptr<RtcVideoProcessor> &processor, QImage frame, Work work,
              const QSize &shownSize = QSize());
    // Drops the picture of processor waiting, if any: a newer one went to it straight, and
    // the older must not come after it.
    void forget(const std::shared_ptr<RtcVideoProcessor> &processor);
    // Replaces what makes the stages (null: none); the stages in use end before the next
    // picture, which makes the new ones.
    void setStagesMaker(StagesMaker makeStages);
    // Ends the road's thread and its plug-ins now; pictures pushed later are dropped.
    void shutDown();

    quint64 droppedFrames() const;
    quint64 processedFrames() const;
    static constexpr int kDropReportMs = 60000;

private:
    struct Item
    {
        std::weak_ptr<RtcVideoProcessor> processor;
        const RtcVideoProcessor *key = nullptr;
        QImage frame;
        Work work = Work::Upscale;
        QSize shownSize;
    };

    void run();
    QImage process(const Item &item);
    void reportDrops();

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Item> m_waiting;
    StagesMaker m_makeStages;
    bool m_makerChanged = false;
    bool m_stopping = false;
    quint64 m_dropped = 0;
    quint64 m_processed = 0;

    // The road's thread alone.
    std::unique_ptr<RtcPictureStages> m_stages;
    StagesMaker m_usedMaker;
    bool m_stagesMade = false;
    qint64 m_lastReportMs = 0;
    quint64 m_droppedReported = 0;
    std::thread m_thread;
};
