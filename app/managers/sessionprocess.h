#pragma once

// How the session ends the process: an orderly exit through the event loop, or by force
// when the process is still alive well after leaving.  Tests put in their own to watch.
class SessionProcess
{
public:
    virtual ~SessionProcess() = default;

    // Ends the event loop with the code, also one that has not begun yet; main then shuts
    // down.
    virtual void exit(int code);
    // Ends the process at once; the log is flushed first.
    virtual void killSelf();
};
