#pragma once

// What a run has learned on its way that is not its phase: each fact becomes true once
// and stays so until the run ends.
struct SessionFacts
{
    bool channelJoined = false; // the RTC channel was joined
    bool memberDeviceStatusSeen = false; // the members' first device status came
    bool rtcConnected = false; // the RTC channel reported connected
    bool syncJoined = false; // the synchronisation channel was joined
    bool replayReachedSent = false; // the controlling program heard that the replay nears its end
};
