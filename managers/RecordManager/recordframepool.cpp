/*
 * Lends out a limited number of frames, each filled by copyOf from a picture. The shared pointer's
 * deleter, not the caller, puts a frame back on the shelf. One mutex guards the shelf, because the
 * last holder may let go on another thread.
 */
#include "managers/RecordManager/recordframepool.h"

#include <cstring>
#include <mutex>
#include <vector>

// The frames not held by anyone; it outlives the pool while frames are out.
struct RecordFramePool::Shelf
{
    std::mutex mutex;
    std::vector<std::unique_ptr<rtc::VideoFrame>> free;
    int made = 0;
    int capacity = 0;
};

RecordFramePool::RecordFramePool(int capacity)
    : m_shelf(std::make_shared<Shelf>())
{
    m_shelf->capacity = qMax(1, capacity);
}

RecordFramePool::~RecordFramePool() = default;

std::shared_ptr<rtc::VideoFrame> RecordFramePool::copyOf(const QImage &picture)
{
    if (picture.isNull() || picture.depth() != 32)
        return nullptr;
    std::unique_ptr<rtc::VideoFrame> frame;
    {
        std::lock_guard<std::mutex> guard(m_shelf->mutex);
        // Returned frames go first: their buffers already have a size, so the same picture size
        // needs no new memory.
        if (!m_shelf->free.empty()) {
            frame = std::move(m_shelf->free.back());
            m_shelf->free.pop_back();
        } else if (m_shelf->made < m_shelf->capacity) {
            frame = std::make_unique<rtc::VideoFrame>();
            ++m_shelf->made;
        }
    }
    if (!frame)
        return nullptr;
    // From here the frame belongs to this call alone, so the large copy runs without the lock.
    const size_t rowBytes = size_t(picture.width()) * 4;
    frame->width = picture.width();
    frame->height = picture.height();
    frame->data.resize(rowBytes * size_t(picture.height()));
    for (int y = 0; y < picture.height(); ++y)
        std::memcpy(frame->data.data() + rowBytes * size_t(y), picture.constScanLine(y), rowBytes);
    // Held weakly: a frame dropped after the pool is gone finds no shelf and is deleted by owned.
    std::weak_ptr<Shelf> home = m_shelf;
    return std::shared_ptr<rtc::VideoFrame>(frame.release(), [home](rtc::VideoFrame *returned) {
        std::unique_ptr<rtc::VideoFrame> owned(returned);
        if (std::shared_ptr<Shelf> shelf = home.lock()) {
            std::lock_guard<std::mutex> guard(shelf->mutex);
            shelf->free.push_back(std::move(owned));
        }
    });
}
