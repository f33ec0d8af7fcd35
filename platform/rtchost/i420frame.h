// An I420 picture in one buffer (Y, then U, then V), as the host hands it to the video
// plug-ins, with its VideoFrameDesc.
#pragma once

#include "QvOMXTypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace rtchost {

class I420Frame
{
public:
    // yStride 0 means the width.  Chroma rows are half the luma stride, rounded up.
    I420Frame(int width, int height, int yStride = 0);

    I420Frame(const I420Frame &other);
    I420Frame &operator=(const I420Frame &other);

    int width() const { return m_desc.width; }
    int height() const { return m_desc.height; }
    int yStride() const { return m_desc.yStride; }
    size_t lumaBytes() const { return m_lumaBytes; }

    uint8_t *luma() { return m_buffer.data(); }
    const uint8_t *luma() const { return m_buffer.data(); }
    uint8_t *chroma() { return m_buffer.data() + m_lumaBytes; }
    const uint8_t *chroma() const { return m_buffer.data() + m_lumaBytes; }
    size_t chromaBytes() const { return m_buffer.size() - m_lumaBytes; }

    uint8_t &at(int x, int y) { return m_buffer[static_cast<size_t>(y) * m_desc.yStride + x]; }
    uint8_t at(int x, int y) const { return m_buffer[static_cast<size_t>(y) * m_desc.yStride + x]; }

    void fillLuma(uint8_t value);
    void fillChroma(uint8_t value);

    VideoFrameDesc *desc() { return &m_desc; }

private:
    std::vector<uint8_t> m_buffer;
    size_t m_lumaBytes = 0;
    VideoFrameDesc m_desc {};
};

} // namespace rtchost
