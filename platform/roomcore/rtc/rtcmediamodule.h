#pragma once

#include "roomcore/roomcore_global.h"
#include "roomcore/rtcmediapeer.h"

#include <QString>

#include <memory>

class RtcMediaBackend;
class RtcMediaBackendHost;
class RtcRecorderBackend;
class RtcVideoEncoderBackend;
class QSize;
struct RtcMediaModuleApi;

// The media module (kRtcMediaModuleFile): the GStreamer code of the members' media, with
// GStreamer and libnice behind it, opened when a connection is first wanted, so that a
// program that never makes one never loads them.  It is looked for in the folder of
// Roomcore's own library and nowhere else; once opened it stays.  A module that cannot be
// opened, has no entry or is of another build is refused with the reason, which
// isAvailable gives as what is missing.
class ROOMCORE_EXPORT RtcMediaModule
{
public:
    // The module beside Roomcore, opened at the first call (from any thread).
    static const RtcMediaModule &shared();
    // The folder Roomcore's own library was loaded from.
    static QString roomcoreFolder();

    // Opens the module file given (an absolute name).
    explicit RtcMediaModule(const QString &path);

    RtcMediaModule(const RtcMediaModule &) = delete;
    RtcMediaModule &operator=(const RtcMediaModule &) = delete;

    bool isLoaded() const { return m_api != nullptr; }
    // Why the module was refused; empty once loaded.
    QString error() const { return m_error; }
    // Whether connections can be made here: the module is loaded and this machine has every
    // GStreamer element they need; else what is missing (the module with the reason it was
    // refused, or the first missing element's name).
    bool isAvailable(QString *missing = nullptr) const;
    // A new connection's backend, telling host; null when the module is not loaded.
    std::unique_ptr<RtcMediaBackend> makeBackend(const RtcMediaPeer::Config &config,
                                                 RtcMediaBackendHost &host) const;

    // A class recording's encoder for the file at path; null when the module is not loaded
    // or GStreamer cannot start.
    std::unique_ptr<RtcRecorderBackend> makeRecorder(const QString &path,
                                                     const QSize &pictureSize) const;
    // A camera picture's encoder for every connection that sends it, not started; null when
    // the module is not loaded or GStreamer cannot start.
    std::unique_ptr<RtcVideoEncoderBackend> makeVideoEncoder(const QSize &size, int framesPerSecond,
                                                             int bitrateKbps) const;

private:
    const RtcMediaModuleApi *m_api = nullptr;
    QString m_error;
};
