#pragma once

#include "app/managers/leavesteps.h"

class MasterConnection;
class RecordSchedule;
class SyncChannelWatch;

// The room's side of leaving a class: the controlling program is told, the teacher's
// room is cleared, recording stops, the channel and the synchronisation are left.  What
// ends the process (the forced end, the window, the event loop) stays with the session.
class LeaveRunner
{
public:
    LeaveRunner(MasterConnection *master, RecordSchedule *recordSchedule,
                SyncChannelWatch *syncWatch);

    void run(const LeaveSteps &steps);
    // Only the message to the controlling program (also while the class is being left).
    void sendFirstMessage(LeaveSteps::FirstMessage message);

private:
    void clearTeacherRoom();
    void leaveRoom(LeaveSteps::Room room);

    MasterConnection *m_master = nullptr;
    RecordSchedule *m_recordSchedule = nullptr;
    SyncChannelWatch *m_syncWatch = nullptr;
};
