#pragma once

#include "roomcore/rtcscreensource.h"

#include <memory>

class BasicDesktopFrame;
class X11RegionCapture;

// The screen of the X server the program runs on, as the engine's own screen capture
// reads it: the same copies as the screen share's capturer (X11RegionCapture, plain
// copies where the user chose them).  Start-up hands it to the engines.
class X11ScreenSource : public RtcScreenSource
{
public:
    X11ScreenSource();
    ~X11ScreenSource() override;

    QVector<QRect> screens() const override;
    bool begin() override;
    void end() override;
    QImage grab(const QRect &region, const std::vector<WId> &excluded) override;

private:
    std::unique_ptr<X11RegionCapture> m_copier;
    // Kept while the region keeps its size.
    std::unique_ptr<BasicDesktopFrame> m_frame;
};
