#pragma once

#include "roomcore/roomcore_global.h"

#include <QString>

#include <memory>

class RtcCameraStages;
class RtcPictureStages;
class RtcVoiceStages;
struct RtcPluginModuleApi;

// The plug-in module (kRtcPluginModuleFile): the engine's host of the media plug-ins, with
// the GL and plug-in loading behind it, opened when a road (camera, pictures, voices) first needs
// it, so that a program that never shows its camera never loads them.  It is looked for in the
// folder of Roomcore's own library and nowhere else; once opened it stays.  A module that cannot be
// opened, has no entry or is of another build is refused with the reason (logged once).
class ROOMCORE_EXPORT RtcPluginModule
{
public:
    // The module beside Roomcore, opened at the first call (from any thread).
    static const RtcPluginModule &shared();
    // The program's plug-in folder: "plugins" beside Roomcore's own library.
    static QString pluginFolder();

    // Opens the module file given (an absolute name).
    explicit RtcPluginModule(const QString &path);

    RtcPluginModule(const RtcPluginModule &) = delete;
    RtcPluginModule &operator=(const RtcPluginModule &) = delete;

    bool isLoaded() const { return m_api != nullptr; }
    // Why the module was refused; empty once loaded.
    QString error() const { return m_error; }
    // New camera stages over the plug-ins of folder, made on the calling thread, which alone
    // uses them; null when the module is not loaded.
    std::unique_ptr<RtcCameraStages> makeCameraStages(const QString &folder) const;
    // The same for the pictures received and for the voices.
    std::unique_ptr<RtcPictureStages> makePictureStages(const QString &folder) const;
    std::unique_ptr<RtcVoiceStages> makeVoiceStages(const QString &folder) const;

private:
    const RtcPluginModuleApi *m_api = nullptr;
    QString m_error;
};
