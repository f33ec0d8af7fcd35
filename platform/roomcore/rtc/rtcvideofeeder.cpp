/*
 * Runs one thread that draws a picture for each fed processor at a steady rate and delivers it.
 * feed, stop and setPicture change shared state under m_mutex; run copies that state at each tick
 * and draws with the lock released, so these calls do not wait for drawing. Feeds hold weak
 * pointers, and run drops those whose processor has gone.
 */
#include "rtcvideofeeder.h"

#include "rtctestpattern.h"
#include "rtcvideoprocessor.h"

#include <chrono>
#include <vector>

RtcVideoFeeder::RtcVideoFeeder(int framesPerSecond)
    : m_intervalMs(1000 / qMax(1, framesPerSecond))
{ }

RtcVideoFeeder::~RtcVideoFeeder()
{
    {
        // Set under the lock, or the thread could test the flag, miss the notice and sleep on for
        // the rest of its interval.
        std::lock_guard<std::mutex> guard(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void RtcVideoFeeder::feed(const std::shared_ptr<RtcVideoProcessor> &processor, const QString &name)
{
    if (!processor)
        return;
    const QImage label = rtcTestPatternLabel(name);
    std::lock_guard<std::mutex> guard(m_mutex);
    // A processor already fed keeps its entry, so a rename does not restart its frame number.
    Feed &entry = m_feeds[processor.get()];
    entry.processor = processor;
    entry.label = label;
    if (!m_thread.joinable())
        m_thread = std::thread([this] { run(); });
}

void RtcVideoFeeder::stop(const std::shared_ptr<RtcVideoProcessor> &processor)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    // A tick already under way holds its own pointer and may still deliver one frame after this
    // returns.
    m_feeds.erase(processor.get());
}

void RtcVideoFeeder::setPicture(RtcCameraPicture picture)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_picture = picture;
}

bool RtcVideoFeeder::isFeeding(const std::shared_ptr<RtcVideoProcessor> &processor) const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_feeds.count(processor.get()) > 0;
}

void RtcVideoFeeder::run()
{
    using Clock = std::chrono::steady_clock;
    Clock::time_point next = Clock::now();
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stopping) {
        // Take this tick's work, then draw and deliver without holding the feeder's lock.
        std::vector<std::pair<QImage, quint64>> pictures;
        std::vector<std::shared_ptr<RtcVideoProcessor>> processors;
        for (auto it = m_feeds.begin(); it != m_feeds.end();) {
            std::shared_ptr<RtcVideoProcessor> processor = it->second.processor.lock();
            if (!processor) {
                it = m_feeds.erase(it);
                continue;
            }
            processors.push_back(processor);
            pictures.emplace_back(it->second.label, it->second.frameNumber++);
            ++it;
        }
        const RtcCameraPicture kind = m_picture;
        lock.unlock();
        for (size_t i = 0; i < processors.size(); ++i) {
            QImage picture = m_pictures.take(kRtcTestPatternSize, QImage::Format_RGB32);
            if (kind == RtcCameraPicture::ColourBars)
                rtcDrawTestPattern(picture, pictures[i].first, pictures[i].second);
            else
                m_person.draw(picture, pictures[i].first, pictures[i].second);
            processors[i]->deliverFrame(std::move(picture));
        }
        // Released before the wait, or the feeder would keep a deleted member's processor alive
        // until the next tick.
        processors.clear();
        lock.lock();
        next += std::chrono::milliseconds(m_intervalMs);
        // After a slow tick the schedule restarts from now: with a 66 ms interval and a 200 ms
        // tick, the missed frames are skipped, not sent in a burst.
        if (next < Clock::now())
            next = Clock::now();
        m_wake.wait_until(lock, next, [this] { return m_stopping; });
    }
}
