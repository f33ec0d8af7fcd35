/*
 * Runs received pictures through the plug-in stages on one thread, which the first push starts.
 * push leaves pictures in m_waiting, and run takes them from the front, processes them without
 * holding the mutex and hands the result to the processor if it still exists. The mutex guards the
 * queue, the maker, the flags and the counters; the stages belong to the road's thread alone, so a
 * new maker is only noted and taken up with the next picture.
 */
#include "rtcpictureroad.h"

#include "rtcpicturestages.h"
#include "rtcpluginmodule.h"
#include "rtcvideoprocessor.h"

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

RtcPictureRoad::RtcPictureRoad()
    : RtcPictureRoad(
        [] { return RtcPluginModule::shared().makePictureStages(RtcPluginModule::pluginFolder()); })
{ }

RtcPictureRoad::RtcPictureRoad(StagesMaker makeStages)
    : m_makeStages(std::move(makeStages))
{ }

RtcPictureRoad::~RtcPictureRoad()
{
    shutDown();
}

// Waits for the picture being processed, so it must not be called on the road's own thread. A
// second call, as from the destructor, finds nothing left to join.
void RtcPictureRoad::shutDown()
{
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_stopping = true;
        m_waiting.clear();
    }
    m_wake.notify_all();
    // Read without the mutex: once m_stopping is set, push starts no thread.
    if (m_thread.joinable())
        m_thread.join();
}

void RtcPictureRoad::setStagesMaker(StagesMaker makeStages)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_makeStages = std::move(makeStages);
    m_makerChanged = true;
}

quint64 RtcPictureRoad::droppedFrames() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_dropped;
}

quint64 RtcPictureRoad::processedFrames() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_processed;
}

void RtcPictureRoad::push(const std::shared_ptr<RtcVideoProcessor> &processor, QImage frame,
                          Work work, const QSize &shownSize)
{
    if (!processor || frame.isNull())
        return;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (m_stopping)
            return;
        // The raw pointer is only compared, never followed; the weak one decides whether the
        // processor still exists.
        Item item { processor, processor.get(), std::move(frame), work, shownSize };
        const auto same = std::find_if(m_waiting.begin(), m_waiting.end(),
                                       [&item](const Item &w) { return w.key == item.key; });
        // The newer picture takes the older one's place in the queue, so a busy processor neither
        // loses its turn nor holds up the others. With A1, B1 waiting, pushing A2 leaves A2, B1
        // and counts one drop.
        if (same != m_waiting.end()) {
            *same = std::move(item);
            ++m_dropped;
        } else {
            m_waiting.push_back(std::move(item));
        }
        if (!m_thread.joinable())
            m_thread = std::thread(&RtcPictureRoad::run, this);
    }
    m_wake.notify_one();
}

void RtcPictureRoad::forget(const std::shared_ptr<RtcVideoProcessor> &processor)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    const auto same = std::find_if(m_waiting.begin(), m_waiting.end(), [&processor](const Item &w) {
        return w.key == processor.get();
    });
    // One match is enough, as push never lets two pictures of a processor wait. This removal does
    // not count as a drop.
    if (same != m_waiting.end())
        m_waiting.erase(same);
}

void RtcPictureRoad::run()
{
    m_lastReportMs = steadyMs();
    for (;;) {
        Item item;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_waiting.empty(); });
            if (m_stopping)
                break;
            item = std::move(m_waiting.front());
            m_waiting.pop_front();
            // The maker is copied under the mutex so that process can call it without. In this
            // branch m_stagesMade always ends up false, which makes process replace the stages.
            if (m_makerChanged || !m_stagesMade) {
                m_usedMaker = m_makeStages;
                m_stagesMade = !m_makerChanged && m_stagesMade;
                m_makerChanged = false;
            }
        }
        QImage shown = process(item);
        if (std::shared_ptr<RtcVideoProcessor> processor = item.processor.lock())
            processor->takeFrame(std::move(shown));
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            ++m_processed;
        }
        reportDrops();
    }
    // The plug-ins end on the thread that made them, where their GL context is current.
    m_stages.reset();
}

QImage RtcPictureRoad::process(const Item &item)
{
    if (!m_stagesMade) {
        m_stages.reset();
        // Set before the maker runs and whatever it returns, so a maker that gives null is not
        // asked again for each picture.
        m_stagesMade = true;
        m_stages = m_usedMaker ? m_usedMaker() : nullptr;
        if (!m_stages)
            qInfo() << "picture road: no media plug-ins; the pictures received go unchanged";
    }
    if (!m_stages)
        return item.frame;
    return item.work == Work::Upscale ? m_stages->upscale(item.frame, item.shownSize)
                                      : m_stages->enhanceShare(item.frame);
}

void RtcPictureRoad::reportDrops()
{
    const qint64 now = steadyMs();
    if (now - m_lastReportMs < kDropReportMs)
        return;
    // m_dropped counts from the start, so the log gives the difference: 130 now with 100 reported
    // before logs 30.
    quint64 dropped = 0;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        dropped = m_dropped;
    }
    if (dropped > m_droppedReported)
        qWarning().noquote() << "picture road:" << dropped - m_droppedReported
                             << "pictures dropped in the last minute (the road could not keep up)";
    m_droppedReported = dropped;
    m_lastReportMs = now;
}
