#pragma once

#include "roomcore/rtctypes.h"

#include <QImage>

#include <memory>

// The frames handed to the delivery: each is a copy of the canvas, never the canvas
// itself, so a frame still on its way is not rewritten by the next composition.  A frame
// comes back to the pool when its last holder drops it (on any thread), so steady
// recording allocates nothing; when every frame is still held the copy is refused (the
// delivery is behind).
class RecordFramePool
{
public:
    explicit RecordFramePool(int capacity);
    ~RecordFramePool();

    // A copy of picture (32-bit pixels, rows packed), or null when every frame is held.
    std::shared_ptr<rtc::VideoFrame> copyOf(const QImage &picture);

private:
    struct Shelf;
    std::shared_ptr<Shelf> m_shelf;
};
