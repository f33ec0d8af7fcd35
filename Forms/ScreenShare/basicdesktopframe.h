#pragma once

#include "Forms/ScreenShare/desktopframe.h"

// A frame that owns its zero-filled buffer of width x height x 4 bytes (stride width x 4).
class BasicDesktopFrame : public DesktopFrame
{
public:
    // A negative size counts as 0.
    BasicDesktopFrame(int width, int height);
    ~BasicDesktopFrame() override;

    BasicDesktopFrame(const BasicDesktopFrame &) = delete;
    BasicDesktopFrame &operator=(const BasicDesktopFrame &) = delete;

    // A new frame of the same size with every row copied (each side with its own stride).
    static BasicDesktopFrame *copyOf(const DesktopFrame &frame);
};
