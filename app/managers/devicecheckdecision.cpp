/*
 * Gathers the stored and the current state of the devices into one DeviceCheckFacts and judges it
 * in two further steps that depend on their arguments alone. collect() does all the reading,
 * isDeviceCheckNeeded() turns the facts into a yes or no, and decideDeviceCheck() combines that
 * answer with the devices option.
 */
#include "app/managers/devicecheckdecision.h"

#include "roomcore/configmodel.h"
#include "roomcore/localsetting.h"
#include "roomcore/rtcenginebase.h"
#include "roomcore/servertime.h"

DeviceCheckFacts DeviceCheckFacts::collect(const RtcEngineBase *engine)
{
    const LocalSetting *settings = LocalSetting::instance();
    DeviceCheckFacts facts;
    facts.lastCamera = settings->getLastCamera();
    facts.lastMicrophone = settings->getLastMicrophone();
    facts.lastSpeaker = settings->getLastSpeaker();
    facts.cameraPassed = settings->isDevicePassed(LocalSetting::Camera);
    facts.microphonePassed = settings->isDevicePassed(LocalSetting::Microphone);
    facts.speakerPassed = settings->isDevicePassed(LocalSetting::Speaker);
    facts.nowMs = ServerTime::instance()->getNowTime();
    facts.lastCheckMs = settings->getLastDeviceCheckTime();
    // Without an engine the defaults stand: the changed flags stay true, so isDeviceCheckNeeded()
    // answers true.
    if (engine) {
        facts.cameraChanged = engine->isDeviceCameraChanged(facts.lastCamera);
        facts.microphoneChanged = engine->isDeviceMicrophoneChanged(facts.lastMicrophone);
        facts.speakerChanged = engine->isDeviceSpeakerChanged(facts.lastSpeaker);
        facts.microphoneDefaulted = engine->isDeviceMicrophoneDefaulted(facts.lastMicrophone);
        facts.speakerDefaulted = engine->isDeviceSpeakerDefaulted(facts.lastSpeaker);
    }
    return facts;
}

bool isDeviceCheckNeeded(const DeviceCheckFacts &facts)
{
    if (facts.lastCamera.isEmpty() || facts.lastMicrophone.isEmpty() || facts.lastSpeaker.isEmpty())
        return true;
    if (!facts.cameraPassed || !facts.microphonePassed || !facts.speakerPassed)
        return true;
    if (facts.cameraChanged || facts.microphoneChanged || facts.speakerChanged)
        return true;
    // A clock that went backwards counts as a recent check.
    const qint64 ageMs = facts.nowMs - facts.lastCheckMs;
    // With nowMs 100000000 and lastCheckMs 10000000 the age is 90000000, past the limit of
    // 86400000, so a check is needed unless microphone and speaker are both defaulted. An age
    // equal to the limit already counts as old.
    return ageMs >= kDeviceCheckMaxAgeMs && (!facts.microphoneDefaulted || !facts.speakerDefaulted);
}

DeviceCheckOutcome decideDeviceCheck(int devicesOption, bool checkNeeded)
{
    if (devicesOption == DeviceModeCheckWhenNeeded && !checkNeeded)
        return DeviceCheckOutcome::Exit;
    // DeviceModeCheckWhenNeeded with a check needed passes the first test and ends here, like
    // every other option once checkNeeded is true.
    if (devicesOption == DeviceModeCheckAlways || checkNeeded)
        return DeviceCheckOutcome::CheckDevices;
    return DeviceCheckOutcome::EnterClass;
}
