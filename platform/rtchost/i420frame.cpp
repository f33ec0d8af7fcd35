/*
 * Lays out a planar picture in one zero-filled vector and keeps a descriptor whose data pointer
 * refers into that vector. Copying therefore duplicates the bytes and then aims the pointer at the
 * copy's own buffer. The two fills divide the vector at the luma byte count.
 */
#include "i420frame.h"

#include <algorithm>

namespace rtchost {

I420Frame::I420Frame(int width, int height, int yStride)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    yStride = yStride > 0 ? yStride : width;
    // A stride of 5 and a height of 3 give 15 luma bytes and two chroma planes of 3 x 2, 27 bytes
    // in all.
    const size_t chromaStride = (static_cast<size_t>(yStride) + 1) / 2;
    const size_t chromaRows = (static_cast<size_t>(height) + 1) / 2;
    m_lumaBytes = static_cast<size_t>(yStride) * height;
    m_buffer.assign(m_lumaBytes + 2 * chromaStride * chromaRows, 0);
    m_desc.width = width;
    m_desc.height = height;
    m_desc.yStride = yStride;
    m_desc.data = m_buffer.data();
}

I420Frame::I420Frame(const I420Frame &other)
    : m_buffer(other.m_buffer)
    , m_lumaBytes(other.m_lumaBytes)
    , m_desc(other.m_desc)
{
    m_desc.data = m_buffer.data();
}

I420Frame &I420Frame::operator=(const I420Frame &other)
{
    m_buffer = other.m_buffer;
    m_lumaBytes = other.m_lumaBytes;
    m_desc = other.m_desc;
    m_desc.data = m_buffer.data();
    return *this;
}

void I420Frame::fillLuma(uint8_t value)
{
    std::fill(m_buffer.begin(), m_buffer.begin() + static_cast<ptrdiff_t>(m_lumaBytes), value);
}

void I420Frame::fillChroma(uint8_t value)
{
    std::fill(m_buffer.begin() + static_cast<ptrdiff_t>(m_lumaBytes), m_buffer.end(), value);
}

} // namespace rtchost
