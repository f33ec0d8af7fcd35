/*
 * Provides a desktop frame that owns its pixels, four bytes each and zeroed at creation, and can
 * copy another frame into such a buffer.
 */
#include "Forms/ScreenShare/basicdesktopframe.h"

#include <algorithm>
#include <cstring>

namespace {

int clampedSize(int value)
{
    return std::max(0, value);
}

// Negative sizes count as 0, and an empty frame gets no buffer. Multiplying as size_t avoids int
// overflow for large frames.
uint8_t *newBuffer(int width, int height)
{
    const size_t bytes = size_t(clampedSize(width)) * size_t(clampedSize(height)) * 4u;
    return bytes ? new uint8_t[bytes]() : nullptr;
}

} // namespace

BasicDesktopFrame::BasicDesktopFrame(int width, int height)
    : DesktopFrame(clampedSize(width), clampedSize(height), clampedSize(width) * 4,
                   newBuffer(width, height))
{ }

BasicDesktopFrame::~BasicDesktopFrame()
{
    delete[] data();
}

BasicDesktopFrame *BasicDesktopFrame::copyOf(const DesktopFrame &frame)
{
    auto *copy = new BasicDesktopFrame(frame.width(), frame.height());
    const size_t rowBytes = size_t(frame.width()) * 4u;
    if (rowBytes == 0)
        return copy; // an empty frame has no pixels (and may have no buffer) to copy
    // Copied row by row because the source's stride may be wider than its pixels, while the copy's
    // rows are packed. The caller owns the result.
    for (int y = 0; y < frame.height(); ++y) {
        std::memcpy(copy->data() + size_t(y) * size_t(copy->stride()),
                    frame.data() + size_t(y) * size_t(frame.stride()), rowBytes);
    }
    return copy;
}
