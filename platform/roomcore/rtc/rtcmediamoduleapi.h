#pragma once

#include "roomcore/rtcmediapeer.h"

#include <QString>

class RtcMediaBackend;
class RtcMediaBackendHost;
class RtcRecorderBackend;
class RtcVideoEncoderBackend;
class QSize;

// The entry of the media module (libRoomcoreMedia.so, beside Roomcore's own library): the
// function named kRtcMediaModuleEntry returns this table, the same for the module's life.
struct RtcMediaModuleApi
{
    // The module was built against this table (kRtcMediaModuleVersion).
    int version = 0;
    // Whether this machine has every GStreamer element a connection needs; the first
    // missing one's name in missing (not null).
    bool (*isAvailable)(QString *missing) = nullptr;
    // A new connection's backend, telling host; the caller owns it.
    RtcMediaBackend *(*makeBackend)(const RtcMediaPeer::Config &config, RtcMediaBackendHost *host)
        = nullptr;
    // A class recording's encoder writing the file at path (pictures of pictureSize); the
    // caller owns it.  Null when GStreamer cannot start.
    RtcRecorderBackend *(*makeRecorder)(const QString &path, const QSize &pictureSize) = nullptr;
    // A camera picture's encoder shared by the connections (RtcSharedVideo), not started; the
    // caller owns it.  Null when GStreamer cannot start.
    RtcVideoEncoderBackend *(*makeVideoEncoder)(const QSize &size, int framesPerSecond,
                                                int bitrateKbps)
        = nullptr;
};

// Changes with every change of RtcMediaModuleApi, RtcMediaBackend, RtcMediaBackendHost,
// RtcRecorderBackend, RtcVideoEncoderBackend or RtcMediaPeer::Config: a module of another
// build is refused, never called.
constexpr int kRtcMediaModuleVersion = 4;
constexpr char kRtcMediaModuleEntry[] = "tarvinRtcMediaModule";
constexpr char kRtcMediaModuleFile[] = "libRoomcoreMedia.so";

extern "C" {
using RtcMediaModuleEntry = const RtcMediaModuleApi *(*)();
}
