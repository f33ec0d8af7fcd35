#include "rtcmediamodule.h"

#include "rtcmediabackend.h"
#include "rtcmediamoduleapi.h"
#include "rtcrecorderbackend.h"
#include "rtcvideoencoderbackend.h"
#include "rtcmoduleentry.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

#include <dlfcn.h>

const RtcMediaModule &RtcMediaModule::shared()
{
    static const RtcMediaModule module(
        QDir(roomcoreFolder()).filePath(QString::fromLatin1(kRtcMediaModuleFile)));
    return module;
}

QString RtcMediaModule::roomcoreFolder()
{
    Dl_info info = {};
    if (dladdr(reinterpret_cast<void *>(&RtcMediaModule::roomcoreFolder), &info) == 0
        || !info.dli_fname)
        return QString();
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

RtcMediaModule::RtcMediaModule(const QString &path)
{
    QString error;
    const auto *api = openRtcModuleApi<RtcMediaModuleApi>(path, kRtcMediaModuleEntry,
                                                          kRtcMediaModuleVersion, &error);
    if (api
        && (!api->isAvailable || !api->makeBackend || !api->makeRecorder || !api->makeVideoEncoder))
        error = QStringLiteral("of this build (%1 lacks an entry)").arg(path);
    if (!api || !api->isAvailable || !api->makeBackend || !api->makeRecorder
        || !api->makeVideoEncoder) {
        m_error = QStringLiteral("the media module ") + error;
        qWarning().noquote() << "media:" << m_error;
        return;
    }
    m_api = api;
}

bool RtcMediaModule::isAvailable(QString *missing) const
{
    if (!m_api) {
        if (missing)
            *missing = m_error;
        return false;
    }
    QString element;
    if (m_api->isAvailable(&element))
        return true;
    if (missing)
        *missing = element;
    return false;
}

std::unique_ptr<RtcMediaBackend> RtcMediaModule::makeBackend(const RtcMediaPeer::Config &config,
                                                             RtcMediaBackendHost &host) const
{
    if (!m_api)
        return nullptr;
    return std::unique_ptr<RtcMediaBackend>(m_api->makeBackend(config, &host));
}

std::unique_ptr<RtcRecorderBackend> RtcMediaModule::makeRecorder(const QString &path,
                                                                 const QSize &pictureSize) const
{
    if (!m_api)
        return nullptr;
    return std::unique_ptr<RtcRecorderBackend>(m_api->makeRecorder(path, pictureSize));
}

std::unique_ptr<RtcVideoEncoderBackend>
RtcMediaModule::makeVideoEncoder(const QSize &size, int framesPerSecond, int bitrateKbps) const
{
    if (!m_api)
        return nullptr;
    return std::unique_ptr<RtcVideoEncoderBackend>(
        m_api->makeVideoEncoder(size, framesPerSecond, bitrateKbps));
}
