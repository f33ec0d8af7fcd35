#pragma once

#include "BaseWidgets/basewidgets_global.h"

// The OpenGL context that every context of the process shares with: the web views compose
// their pages through it.  Made as the application starts, it would load the GL driver
// before the first window is drawn (a fifth of the program's start).  Instead, reserve()
// names an empty one before the application object exists, which Qt and the web engine
// then take as the shared context, and create() makes it real: after the first window has
// been drawn, and in any case before the first web view or page.
class BASEWIDGETS_EXPORT DSharedGlContext
{
public:
    // Before the application object: names an empty context as the shared one and asks
    // for shared contexts, as the web engine's start would.  Does nothing when there is a
    // shared context already.
    static void reserve();
    // Makes the reserved context with the default format on the primary screen, once; a
    // context that fails is kept as it is, as Qt keeps its own.  Nothing to do for a
    // shared context that was not reserved here.  Call on the GUI thread.
    static void create();
    // Whether a reserved context still waits for create().
    static bool isPending();
};
