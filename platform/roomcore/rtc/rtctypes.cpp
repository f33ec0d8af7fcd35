/*
 * Gives Qt run-time names for types that signals carry, so that queued connections can copy such
 * arguments from one thread to another.
 */
#include "rtctypes.h"

namespace Roomcore {

void registerRtcMetaTypes()
{
    // Qt looks a queued argument up by its name as the signal spells it, so the alias is
    // registered here, not the std::map behind it.
    qRegisterMetaType<StringMap>("StringMap");
    qRegisterMetaType<StringArray>("StringArray");
    qRegisterMetaType<rtc::ConnectionState>("rtc::ConnectionState");
    qRegisterMetaType<rtc::NetworkState>("rtc::NetworkState");
    qRegisterMetaType<rtc::FenzChannelType>("rtc::FenzChannelType");
    qRegisterMetaType<rtc::MediaState>("rtc::MediaState");
    qRegisterMetaType<rtc::ScreenCaptureStatus>("rtc::ScreenCaptureStatus");
    qRegisterMetaType<Fenz::Rtc::VideoEvent>("Fenz::Rtc::VideoEvent");
    qRegisterMetaType<rtc::AudioDeviceType>("rtc::AudioDeviceType");
    qRegisterMetaType<std::shared_ptr<rtc::VideoFrame>>("std::shared_ptr<rtc::VideoFrame>");
    qRegisterMetaType<std::shared_ptr<Fenz::Rtc::VideoFrame>>(
        "std::shared_ptr<Fenz::Rtc::VideoFrame>");
}

} // namespace Roomcore
