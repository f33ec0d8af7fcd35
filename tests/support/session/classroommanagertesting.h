#pragma once

#include <QString>

#include <memory>

class SessionProcess;

// The session manager's seams for tests: a friend of ClassroomManager that works on its
// members directly, so none of this is part of the class or of the program.
class ClassroomManagerTesting
{
public:
    // Replaces the process control (exit, forced end); null puts the real one back.
    static void setProcess(std::unique_ptr<SessionProcess> process);
    // Scales the recording schedule's delays and the forced end after leaving.
    static void setTimerScale(double scale);
    // How long the session waits for the room information (10 s in the product).
    static void setRoomInfoTimeoutMs(int ms);
    // Back to the state before start(): connections, windows, timers and flags.
    static void resetSession();
    // The phase of the run as the log names it ("in class", "leaving", ...).
    static QString state();
};
