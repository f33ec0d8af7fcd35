#pragma once

#include <QImage>
#include <QSize>

// The media plug-ins on the pictures received from the other members, as the RTC SDK runs
// them: super-resolution on a member's camera picture shown larger than it came, screen-share
// enhancement on a member's shared screen.  Made, used and ended on one thread, the picture
// road's, which holds the plug-ins' GL context.  A plug-in that is missing or fails is left
// out (the reason logged once) and its step passes the picture as it came.
class RtcPictureStages
{
public:
    virtual ~RtcPictureStages() = default;

    // frame made larger by super-resolution, then brought to target (the size it is shown
    // at); frame itself where it is not smaller than target or no super-resolution works.
    virtual QImage upscale(const QImage &frame, const QSize &target) = 0;
    // A picture of a shared screen through screen-share enhancement.
    virtual QImage enhanceShare(const QImage &frame) = 0;
};
