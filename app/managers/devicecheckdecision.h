#pragma once

#include <QString>

class RtcEngineBase;

// What the device decision looks at: the devices of the last check as stored locally and
// what the engine says about them now.
struct DeviceCheckFacts
{
    QString lastCamera;
    QString lastMicrophone;
    QString lastSpeaker;
    bool cameraPassed = false;
    bool microphonePassed = false;
    bool speakerPassed = false;
    bool cameraChanged = true;
    bool microphoneChanged = true;
    bool speakerChanged = true;
    qint64 nowMs = 0; // server time
    qint64 lastCheckMs = 0;
    bool microphoneDefaulted = false;
    bool speakerDefaulted = false;

    // Reads LocalSetting, the server clock and the engine (without an engine every device
    // counts as changed).
    static DeviceCheckFacts collect(const RtcEngineBase *engine);
};

constexpr qint64 kDeviceCheckMaxAgeMs = 86400000;

// True when the devices must be checked before the class: a device never chosen or never
// passed, a device the engine reports as changed, or a check older than a day while the
// microphone or the speaker is not the system default.
bool isDeviceCheckNeeded(const DeviceCheckFacts &facts);

// What the session does after the decision, by the devices option of the command line
// (a DeviceMode).
enum class DeviceCheckOutcome {
    Exit, // nothing to check in a check-only run: the process ends
    CheckDevices, // the check runs before the class
    EnterClass, // straight into the class
};
DeviceCheckOutcome decideDeviceCheck(int devicesOption, bool checkNeeded);
