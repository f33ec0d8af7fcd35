#pragma once

// Types of the RTC layer that cross threads in queued signals.  Every one is declared as a
// Qt meta type here; Roomcore::registerRtcMetaTypes registers them by name.

#include "roomcore/roomcore_global.h"

#include <QMetaType>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

using StringMap = std::map<std::string, std::string>;
using StringArray = std::vector<std::string>;

namespace rtc {

enum RtcType {
    RtcTypeFenz = 0, // the in-house engine
    RtcTypeQv = 1 // the parent company's SDK
};

enum ConnectionState {
    ConnectionStateDisconnected = 0,
    ConnectionStateConnecting = 1,
    ConnectionStateConnected = 2,
    ConnectionStateReconnecting = 3,
    ConnectionStateFailed = 4
};

// 0 is reported while reconnecting.
enum NetworkState {
    NetworkStateUnknown = 0,
    NetworkStateGood = 1,
    NetworkStateNormal = 2,
    NetworkStateBad = 3
};

enum FenzChannelType { FenzChannelMain = 0, FenzChannelRecord = 1 };

enum MediaState { MediaStateNormal = 0, MediaStateMuted = 1, MediaStateFailed = 2 };

// What the engine's screen capture reports (RtcEventListener::sigScreenCaptureStatus).
enum ScreenCaptureStatus {
    ScreenCaptureStarted = 0, // the first picture was read
    ScreenCaptureStopped = 1, // a capture that had started ended
    ScreenCaptureFailed = 2 // nothing could be captured; the capture ended
};

enum AudioDeviceType { AudioDeviceUnknown = 0, AudioDeviceMicrophone = 1, AudioDeviceSpeaker = 2 };

// One RGBA frame; data holds width * height * 4 bytes.
struct VideoFrame
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> data;
};

} // namespace rtc

namespace Fenz {
namespace Rtc {

enum VideoEvent { VideoEventStarted = 0, VideoEventStopped = 1, VideoEventFirstFrame = 2 };

// A frame of the in-house engine: planar I420 in one buffer.
struct VideoFrame
{
    int width = 0;
    int height = 0;
    int64_t timestampMs = 0;
    std::vector<uint8_t> data;
};

} // namespace Rtc
} // namespace Fenz

Q_DECLARE_METATYPE(StringMap)
Q_DECLARE_METATYPE(StringArray)
Q_DECLARE_METATYPE(rtc::RtcType)
Q_DECLARE_METATYPE(rtc::ConnectionState)
Q_DECLARE_METATYPE(rtc::NetworkState)
Q_DECLARE_METATYPE(rtc::FenzChannelType)
Q_DECLARE_METATYPE(rtc::ScreenCaptureStatus)
Q_DECLARE_METATYPE(rtc::MediaState)
Q_DECLARE_METATYPE(rtc::AudioDeviceType)
Q_DECLARE_METATYPE(Fenz::Rtc::VideoEvent)
Q_DECLARE_METATYPE(std::shared_ptr<rtc::VideoFrame>)
Q_DECLARE_METATYPE(std::shared_ptr<Fenz::Rtc::VideoFrame>)

namespace Roomcore {
// Registers the types that queued signals carry under the names those signals use, in
// this order: StringMap, StringArray, the rtc:: and Fenz::Rtc:: enums, the two video-frame
// pointers.  The program calls it first thing at start-up, the RTC engine manager again
// when it is made; a second call changes nothing.
ROOMCORE_EXPORT void registerRtcMetaTypes();
} // namespace Roomcore
