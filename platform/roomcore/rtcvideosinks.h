#pragma once

#include "roomcore/roomcore_global.h"

namespace Roomcore {

// Keeps the video sinks that draw on the display hardware itself (kmssink) out of the
// players' choice.  The program's players show video in its own windows and take the
// best-ranked sink that can draw into one; kmssink ranks above the X11 sinks once
// GStreamer's "bad" plug-ins are installed (the members' media need them), and cannot draw
// into a window on an X11 display, so local video stayed blank.  Call it before the first
// player is made; the ranks hold for this process only.
ROOMCORE_EXPORT void keepVideoSinksInWindows();

} // namespace Roomcore
