#pragma once

// The phase of one run of the client, from start() to the end of the process.  The
// session manager holds exactly one of these and moves between them through one
// transition function, which refuses the moves this table does not allow.
enum class SessionState {
    Idle, // constructed, start() not called yet
    WaitingForRoom, // splash up, socket connecting, waiting for the room information
    Starting, // room information in hand: engine, device decision, window, channel
    Joining, // channel joined; waiting for the device status and the RTC connection
    DeviceCheck, // the device-check wizard is open on the way into the class
    InClass, // the classroom window is shown
    Replay, // a past class is being replayed
    // A fatal error's notice is up (it runs its own event loop); leaving or the exit
    // follows when it closes, and no second error is shown meanwhile.
    ErrorShown,
    // The class was left; the process ends from here (the event loop ends, or the
    // program is ended by force).
    Leaving,
    // The run ended without a class to leave: a failed start, a check-only run, the end of
    // a replay.
    Ended,
};

const char *sessionStateName(SessionState state);

// True for the moves a run can make; everything else is a fault in the caller.
bool isSessionTransitionAllowed(SessionState from, SessionState to);
