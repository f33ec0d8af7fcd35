#include "FaceCrop.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

FaceCrop::FaceCrop()
    : m_buffer(static_cast<uint8_t *>(std::malloc(InitialBytes)))
    , m_capacity(m_buffer ? InitialBytes : 0)
{ }

FaceCrop::~FaceCrop()
{
    std::free(m_buffer);
}

bool FaceCrop::cut(const KitImage &frame, const KitBox &box)
{
    m_width = m_height = m_bytesPerPixel = 0;
    const int bpp = kitBytesPerPixel(frame.format);
    if (!frame.planes[0] || bpp == 0 || frame.width < 1 || frame.height < 1)
        return false;
    const int64_t cropWidth = int64_t(box.right) - box.left;
    const int64_t cropHeight = int64_t(box.bottom) - box.top;
    // A face box, widened, stays well within twice the frame's longer side; a larger one
    // is nonsense and would only cost memory.
    const int64_t maxSide = int64_t(MaxSideToFrame) * std::max(frame.width, frame.height);
    if (cropWidth < 1 || cropHeight < 1 || cropWidth > maxSide || cropHeight > maxSide
        || cropWidth * cropHeight * bpp > MaxBytes)
        return false;
    const size_t bytes = size_t(cropWidth * cropHeight * bpp);
    if (bytes > m_capacity) {
        // Grows to the exact size; the old buffer goes first.
        std::free(m_buffer);
        m_buffer = static_cast<uint8_t *>(std::malloc(bytes));
        m_capacity = m_buffer ? bytes : 0;
        if (!m_buffer)
            return false;
    }
    // A stride shorter than a row of pixels means packed rows.
    const int64_t rowBytes = int64_t(frame.width) * bpp;
    const int64_t stride = std::max<int64_t>(frame.strides[0], rowBytes);
    const size_t cropRow = size_t(cropWidth) * size_t(bpp);
    // The columns of the box inside the frame.
    const int64_t firstX = std::max<int64_t>(box.left, 0);
    const int64_t endX = std::min<int64_t>(box.right, frame.width);
    for (int64_t r = 0; r < cropHeight; ++r) {
        uint8_t *out = m_buffer + size_t(r) * cropRow;
        const int64_t y = box.top + r;
        if (y < 0 || y >= frame.height || firstX >= endX) {
            std::memset(out, 0, cropRow);
            continue;
        }
        const size_t before = size_t(firstX - box.left) * size_t(bpp);
        const size_t inside = size_t(endX - firstX) * size_t(bpp);
        std::memset(out, 0, before);
        std::memcpy(out + before, frame.planes[0] + y * stride + firstX * bpp, inside);
        std::memset(out + before + inside, 0, cropRow - before - inside);
    }
    m_width = int(cropWidth);
    m_height = int(cropHeight);
    m_bytesPerPixel = bpp;
    return true;
}
