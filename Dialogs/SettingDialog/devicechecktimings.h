#pragma once

// The device check's intervals in milliseconds, as the user meets them.
struct DeviceCheckTimings
{
    int answerMs = 2000; // a verdict shows this long before the next step
    int soundRepeatMs = 3000; // the speaker's test sound starts again
    int animationMs = 300; // the speaker's picture changes
    int microphoneTestMs = 6000; // one microphone measurement
    int microphoneSettleMs = 1000; // levels are not counted this long after it starts
    int microphoneRetrySettleMs = 500; // the same after a re-check
    int louderAfterMs = 3000; // "speak louder" may show from then on
    int cameraPollMs = 1000; // the camera count is compared
    int speakerTestMs = 3000; // the settings' speaker test plays before it may start again
    int focusSwitchLockMs = 5000; // focus mode cannot be switched again before this

    // Every interval multiplied by the factor (at least 1 ms).
    DeviceCheckTimings scaled(double factor) const
    {
        auto scale = [factor](int ms) {
            return ms * factor < 1.0 ? 1 : int(ms * factor);
        };
        DeviceCheckTimings t;
        t.answerMs = scale(answerMs);
        t.soundRepeatMs = scale(soundRepeatMs);
        t.animationMs = scale(animationMs);
        t.microphoneTestMs = scale(microphoneTestMs);
        t.microphoneSettleMs = scale(microphoneSettleMs);
        t.microphoneRetrySettleMs = scale(microphoneRetrySettleMs);
        t.louderAfterMs = scale(louderAfterMs);
        t.cameraPollMs = scale(cameraPollMs);
        t.speakerTestMs = scale(speakerTestMs);
        t.focusSwitchLockMs = scale(focusSwitchLockMs);
        return t;
    }
};
