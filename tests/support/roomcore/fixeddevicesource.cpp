/*
 * Starts each of the three lists with two devices under distinct ids, the machine's own first and
 * a USB one second, until setDevices replaces a list as a whole.
 */
#include "fixeddevicesource.h"

FixedDeviceSource::FixedDeviceSource()
{
    m_devices[Speaker] = { { QStringLiteral("Built-in Speakers"), QStringLiteral("spk-0"), {}, {} },
                           { QStringLiteral("USB Headset"), QStringLiteral("spk-1"), {}, {} } };
    m_devices[Microphone]
        = { { QStringLiteral("Built-in Microphone"), QStringLiteral("mic-0"), {}, {} },
            { QStringLiteral("USB Headset Microphone"), QStringLiteral("mic-1"), {}, {} } };
    m_devices[Camera] = { { QStringLiteral("Integrated Camera"), QStringLiteral("cam-0"), {}, {} },
                          { QStringLiteral("USB Camera"), QStringLiteral("cam-1"), {}, {} } };
}
