#pragma once

class QWidget;

// The teacher's screen-share overlay as the window registry and the toasts see it.  The
// overlay itself belongs to the screen share of the classroom; the registry only makes
// one through the factory that the program installs, shows it, stops it and deletes it.
class IScreenLayer
{
public:
    virtual ~IScreenLayer() = default;

    // The overlay's own top-level window.
    virtual QWidget *widget() = 0;
    // Lays out and shows the share bars.
    virtual void showLayer() = 0;
    // Ends the share.
    virtual void stopShare() = 0;
    // Recomputes the windows that the capture leaves out (a new toast, say).
    virtual void updateExcludeWindows() = 0;
};
