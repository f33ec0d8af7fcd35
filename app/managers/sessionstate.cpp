/*
 * Holds the session's phases as log-style names and as a table of permitted moves. Both functions
 * are pure: they keep no current state, so the caller has to ask before it changes its own.
 */
#include "app/managers/sessionstate.h"

const char *sessionStateName(SessionState state)
{
    // Without a default label, compilers can warn when a new enumerator has no name; the return
    // below serves values outside the enumeration.
    switch (state) {
    case SessionState::Idle:
        return "idle";
    case SessionState::WaitingForRoom:
        return "waiting for room";
    case SessionState::Starting:
        return "starting";
    case SessionState::Joining:
        return "joining";
    case SessionState::DeviceCheck:
        return "device check";
    case SessionState::InClass:
        return "in class";
    case SessionState::Replay:
        return "replay";
    case SessionState::ErrorShown:
        return "error shown";
    case SessionState::Leaving:
        return "leaving";
    case SessionState::Ended:
        return "ended";
    }
    return "unknown";
}

// Staying in the same state counts as forbidden, and no state leads back to Idle.
bool isSessionTransitionAllowed(SessionState from, SessionState to)
{
    using S = SessionState;
    switch (from) {
    case S::Idle:
        return to == S::WaitingForRoom;
    case S::WaitingForRoom:
        return to == S::Starting || to == S::Replay || to == S::ErrorShown || to == S::Leaving;
    case S::Starting:
        // Leaving is not reachable from here; a start that is broken off goes straight to Ended.
        return to == S::Joining || to == S::ErrorShown || to == S::Ended;
    case S::Joining:
        return to == S::DeviceCheck || to == S::InClass || to == S::ErrorShown || to == S::Leaving;
    case S::DeviceCheck:
        // Ended: a check-only run whose wizard closes.  After the check the class is joined
        // as without one: the window shows as the engine type has it.
        return to == S::Joining || to == S::ErrorShown || to == S::Leaving || to == S::Ended;
    case S::InClass:
        return to == S::ErrorShown || to == S::Leaving;
    case S::Replay:
        return to == S::ErrorShown || to == S::Leaving || to == S::Ended;
    case S::ErrorShown:
        return to == S::Leaving || to == S::Ended;
    // Both are final: after Leaving no move is allowed, not even to Ended.
    case S::Leaving:
    case S::Ended:
        return false;
    }
    return false;
}
