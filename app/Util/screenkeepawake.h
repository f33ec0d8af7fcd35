#pragma once

// Keeps the display awake while held: the X server's screen saver (and the blanking and
// power saving it starts) is suspended for this program until released.  On a platform
// other than X it does nothing.  Holding twice or releasing what is not held changes
// nothing.  Nothing is released at destruction (the application, and with it the link to
// the X server, may be gone by then): the server ends the suspension by itself when the
// program's link to it closes.
class ScreenKeepAwake
{
public:
    ScreenKeepAwake() = default;
    ScreenKeepAwake(const ScreenKeepAwake &) = delete;
    ScreenKeepAwake &operator=(const ScreenKeepAwake &) = delete;

    void hold();
    void release();
    bool isHeld() const { return m_held; }

private:
    bool m_held = false;
};
