#pragma once

// Why a run leaves its class.  Every way out goes through the session manager's one
// leaving method with one of these.
enum class LeaveReason {
    UserLeft, // the classroom window was closed
    ClassOver, // the teacher ended the class, or its time is over
    PreviewClosed, // the window of a preview class was closed
    ControllerQuit, // the controlling program sent "quit"
    TerminationSignal, // the system asked the program to end
    FatalError, // the notice of a fatal error was closed
    NoLongerTeacher, // the server named another teacher
    DeviceCheckClosed, // the device-check wizard on the way into the class was closed
};

const char *leaveReasonName(LeaveReason reason);

// What leaving does for a reason, in the order the steps run.
struct LeaveSteps
{
    // Told to the controlling program before anything else.
    enum class FirstMessage {
        None,
        ClassOver, // "classOver" with the live id
        Quit, // "quit" with the live id
        PreviewClassClose, // "classClose" with the preview channel name
    };
    // What happens to the room.
    enum class Room {
        LeaveClosingWindows, // recording, channel and sync stop; the class's side windows close
        LeaveKeepingWindows, // the same, the windows stay until the event loop ends
        StopRecordingOnly, // the channel was never joined
    };

    FirstMessage firstMessage = FirstMessage::None;
    bool clearTeacherRoom = false; // the teacher clears the boards for the next class
    Room room = Room::LeaveClosingWindows;
    bool sendClassClose = false; // "classClose" with the live id once the room is left
    bool stopWatchingSyncErrors = false; // errors after leaving end nothing more
    bool forcedEnd = false; // the process is ended by force if still alive 10 s later
    bool closeWindow = false; // the classroom window closes
    bool exit = false; // the event loop ends
};

// teacher: role 1; preview: a preview class; channelJoined: the RTC channel was joined.
LeaveSteps leaveStepsFor(LeaveReason reason, bool teacher, bool preview, bool channelJoined);
