#pragma once

#include <cstdint>

// One captured picture: 32-bit pixels, rows top-down, bytes blue, green, red and one that
// carries no colour (the memory layout of a QImage in ARGB32 format).  Delivered whole.
class DesktopFrame
{
public:
    virtual ~DesktopFrame() = default;

    int width() const { return m_width; }
    int height() const { return m_height; }
    // Bytes per row.
    int stride() const { return m_stride; }
    // The first row.
    uint8_t *data() const { return m_data; }

protected:
    DesktopFrame(int width, int height, int stride, uint8_t *data)
        : m_width(width)
        , m_height(height)
        , m_stride(stride)
        , m_data(data)
    { }

private:
    int m_width = 0;
    int m_height = 0;
    int m_stride = 0;
    uint8_t *m_data = nullptr;
};
