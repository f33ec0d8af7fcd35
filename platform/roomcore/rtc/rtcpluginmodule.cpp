/*
 * Opens the plug-in module and makes the camera, picture and voice stages through its table of
 * functions. The constructor sets m_api only when the table is complete, so the make methods need
 * to test nothing else, and a refused module gives null stages.
 */
#include "rtcpluginmodule.h"

#include "rtccamerastages.h"
#include "rtcpicturestages.h"
#include "rtcvoicestages.h"
#include "rtcmediamodule.h"
#include "rtcmoduleentry.h"
#include "rtcpluginmoduleapi.h"

#include <QDebug>
#include <QDir>

const RtcPluginModule &RtcPluginModule::shared()
{
    // Initialised once even when several threads come first together. A module that was refused
    // stays refused for the life of the program, as the opening is not tried again.
    static const RtcPluginModule module(
        QDir(RtcMediaModule::roomcoreFolder()).filePath(QString::fromLatin1(kRtcPluginModuleFile)));
    return module;
}

QString RtcPluginModule::pluginFolder()
{
    return QDir(RtcMediaModule::roomcoreFolder()).filePath(QStringLiteral("plugins"));
}

RtcPluginModule::RtcPluginModule(const QString &path)
{
    QString error;
    const auto *api = openRtcModuleApi<RtcPluginModuleApi>(path, kRtcPluginModuleEntry,
                                                           kRtcPluginModuleVersion, &error);
    // One missing entry refuses the whole module, so no make method can call a null function.
    const bool complete
        = api && api->makeCameraStages && api->makePictureStages && api->makeVoiceStages;
    if (api && !complete)
        error = QStringLiteral("of this build (%1 lacks an entry)").arg(path);
    if (!complete) {
        m_error = QStringLiteral("the plug-in module ") + error;
        qWarning().noquote() << "plugins:" << m_error << "- pictures and voices go unchanged";
        return;
    }
    m_api = api;
}

std::unique_ptr<RtcCameraStages> RtcPluginModule::makeCameraStages(const QString &folder) const
{
    if (!m_api)
        return nullptr;
    return std::unique_ptr<RtcCameraStages>(m_api->makeCameraStages(folder));
}

std::unique_ptr<RtcPictureStages> RtcPluginModule::makePictureStages(const QString &folder) const
{
    if (!m_api)
        return nullptr;
    // The table hands over a bare pointer that the caller owns, so it is wrapped at once.
    return std::unique_ptr<RtcPictureStages>(m_api->makePictureStages(folder));
}

std::unique_ptr<RtcVoiceStages> RtcPluginModule::makeVoiceStages(const QString &folder) const
{
    if (!m_api)
        return nullptr;
    return std::unique_ptr<RtcVoiceStages>(m_api->makeVoiceStages(folder));
}
