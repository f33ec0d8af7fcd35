#pragma once

#include "Forms/ScreenShare/desktopcapturer.h"
#include "Forms/ScreenShare/screenlayer.h"
#include "Forms/ScreenShare/screensharelistener.h"

// The share overlay's seams for tests: a friend of ScreenLayer that works on its members
// directly, so none of this is part of the class or of the program.
class ScreenLayerTesting
{
public:
    // The capturer of the running share: null before the first start and after the stop.
    static DesktopCapturer *capturer(const ScreenLayer &layer) { return layer.m_capturer; }

    // The running share goes on with this capturer, which stays the caller's; the layer's
    // own one is stopped (and deleted when the layer made it).
    static void replaceCapturer(ScreenLayer &layer, DesktopCapturer *capturer)
    {
        layer.releaseCapturer();
        layer.m_capturer = capturer;
        layer.m_ownsCapturer = false;
        capturer->start(layer.m_listener);
    }
};
