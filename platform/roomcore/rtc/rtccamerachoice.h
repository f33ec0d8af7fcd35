#pragma once

#include "roomcore/roomcore_global.h"

#include <QString>

// What the engine's cameras without a device show: a photograph of a person that sways a
// little from frame to frame (RtcPersonPicture), or the colour bars with their moving
// white bar (rtcTestPattern), whose pixels are known column by column.
enum class RtcCameraPicture {
    Person,
    ColourBars,
};

// The choice of that picture from the test configuration's "camera": unset, empty or
// "person" the photograph, "bars" the colour bars (case and surrounding spaces aside).
// Any other value is refused with its reason, and the photograph shows.
struct ROOMCORE_EXPORT RtcCameraChoice
{
    RtcCameraPicture picture = RtcCameraPicture::Person;
    // Why the value was refused, in words for the log; empty when it was taken.
    QString refused;

    static RtcCameraChoice fromText(const QString &value);
};
