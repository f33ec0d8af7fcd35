/*
 * Maps a reason for leaving to a record of steps; nothing is executed here. leaveStepsFor() starts
 * from the steps of a user's own leaving, and each reason then keeps them, changes some fields or
 * replaces the whole record. Fields nobody sets keep the defaults of LeaveSteps, such as closing
 * the side windows when the room is left.
 */
#include "app/managers/leavesteps.h"

const char *leaveReasonName(LeaveReason reason)
{
    switch (reason) {
    case LeaveReason::UserLeft:
        return "user left";
    case LeaveReason::ClassOver:
        return "class over";
    case LeaveReason::PreviewClosed:
        return "preview closed";
    case LeaveReason::ControllerQuit:
        return "quit from the controlling program";
    case LeaveReason::TerminationSignal:
        return "termination signal";
    case LeaveReason::FatalError:
        return "fatal error";
    case LeaveReason::NoLongerTeacher:
        return "no longer teacher";
    case LeaveReason::DeviceCheckClosed:
        return "device-check wizard closed";
    }
    // Reached only by a value outside the enum, since each enumerator returns above.
    return "unknown";
}

namespace {

// The user's own leaving: the room is left, the controlling program hears "classClose"
// and the process is sure to end.
LeaveSteps userLeaving()
{
    LeaveSteps steps;
    steps.sendClassClose = true;
    steps.stopWatchingSyncErrors = true;
    steps.forcedEnd = true;
    return steps;
}

// sendClassClose stays false because "classClose" already goes out as the first message, carrying
// the preview channel. forcedEnd stays false as well.
LeaveSteps previewClosing()
{
    LeaveSteps steps;
    steps.firstMessage = LeaveSteps::FirstMessage::PreviewClassClose;
    steps.clearTeacherRoom = true;
    steps.closeWindow = true;
    steps.exit = true;
    return steps;
}

} // namespace

LeaveSteps leaveStepsFor(LeaveReason reason, bool teacher, bool preview, bool channelJoined)
{
    LeaveSteps steps = userLeaving();
    switch (reason) {
    case LeaveReason::UserLeft:
    case LeaveReason::FatalError:
    case LeaveReason::NoLongerTeacher:
        break;
    case LeaveReason::ClassOver:
        steps.firstMessage = LeaveSteps::FirstMessage::ClassOver;
        steps.clearTeacherRoom = true;
        steps.closeWindow = true;
        // With teacher false, the window closes and the event loop ends too; with teacher true
        // only this field differs, and the forced end from userLeaving() still applies.
        steps.exit = !teacher; // the teacher's process ends with the window
        break;
    case LeaveReason::PreviewClosed:
        steps = previewClosing();
        break;
    case LeaveReason::ControllerQuit:
        // Starting from an empty record removes the "classClose", the sync-error step and the
        // forced end that userLeaving() had set.
        steps = LeaveSteps();
        steps.firstMessage = LeaveSteps::FirstMessage::Quit;
        steps.room = channelJoined ? LeaveSteps::Room::LeaveKeepingWindows
                                   : LeaveSteps::Room::StopRecordingOnly;
        steps.exit = true;
        break;
    case LeaveReason::TerminationSignal:
        // A preview swaps in its own steps, which already include exit; otherwise the user's steps
        // stay and exit is added.
        if (preview)
            steps = previewClosing();
        steps.exit = true;
        break;
    case LeaveReason::DeviceCheckClosed:
        steps.exit = true; // the classroom window was never shown
        break;
    }
    return steps;
}
