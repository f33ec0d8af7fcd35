#pragma once

#include "Forms/ScreenShare/desktopcapturer.h"
#include "Forms/ScreenShare/desktopframe.h"

#include <QColor>

#include <cstring>
#include <vector>

// A capturer whose pictures have padded rows (more bytes a row than width * 4) and whose
// one buffer is reused: every capture rewrites it, and stopping overwrites it with the
// padding colour, as a capturer does that reuses its buffer for the next share.  The upper
// half of the picture is one colour, the lower half another; the padding bytes and the
// fourth byte of every pixel carry no picture (the fourth byte is 0, as on a screen).
class PaddedFrameCapturer : public DesktopCapturer
{
public:
    PaddedFrameCapturer(int width, int height, int paddingPixels, QRgb top, QRgb bottom,
                        QRgb padding)
        : m_stridePixels(width + paddingPixels)
        , m_top(top)
        , m_bottom(bottom)
        , m_padding(padding)
        , m_pixels(size_t(m_stridePixels) * size_t(height))
        , m_frame(width, height, m_stridePixels * 4, reinterpret_cast<uint8_t *>(m_pixels.data()))
    { }

    void start(DesktopListener *) override { }
    void stop() override
    {
        fill([this](int, int) { return m_padding; });
    }
    DesktopFrame *capture() override
    {
        const int width = m_frame.width();
        const int half = m_frame.height() / 2;
        fill([this, width, half](int x, int y) {
            return x >= width ? m_padding : (y < half ? m_top : m_bottom);
        });
        return &m_frame;
    }
    void setExcludeWindows(const std::vector<WId> &) override { }

private:
    class Frame : public DesktopFrame
    {
    public:
        Frame(int width, int height, int stride, uint8_t *data)
            : DesktopFrame(width, height, stride, data)
        { }
    };

    template<typename Colour>
    void fill(Colour colour)
    {
        for (int y = 0; y < m_frame.height(); ++y) {
            for (int x = 0; x < m_stridePixels; ++x) {
                const quint32 value = colour(x, y) & 0x00ffffffu;
                std::memcpy(&m_pixels[size_t(y) * size_t(m_stridePixels) + size_t(x)], &value,
                            sizeof value);
            }
        }
    }

    int m_stridePixels = 0;
    QRgb m_top = 0;
    QRgb m_bottom = 0;
    QRgb m_padding = 0;
    std::vector<quint32> m_pixels;
    Frame m_frame;
};
