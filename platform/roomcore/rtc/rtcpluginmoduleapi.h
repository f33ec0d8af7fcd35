#pragma once

#include <QString>

class RtcCameraStages;
class RtcPictureStages;
class RtcVoiceStages;

// The entry of the plug-in module (libRoomcorePlugins.so, beside Roomcore's own library):
// the function named kRtcPluginModuleEntry returns this table, the same for the module's
// life.  The module hosts the media plug-ins the way the RTC SDK does.
struct RtcPluginModuleApi
{
    // The module was built against this table (kRtcPluginModuleVersion).
    int version = 0;
    // New camera stages over the plug-ins of pluginFolder (an absolute folder); the caller
    // owns them and calls them, this call included, on one thread only.
    RtcCameraStages *(*makeCameraStages)(const QString &pluginFolder) = nullptr;
    // The same for the pictures received and for the voices.
    RtcPictureStages *(*makePictureStages)(const QString &pluginFolder) = nullptr;
    RtcVoiceStages *(*makeVoiceStages)(const QString &pluginFolder) = nullptr;
};

// Changes with every change of RtcPluginModuleApi or of the stages it makes: a module of
// another build is refused, never called.
constexpr int kRtcPluginModuleVersion = 3;
constexpr char kRtcPluginModuleEntry[] = "tarvinRtcPluginModule";
constexpr char kRtcPluginModuleFile[] = "libRoomcorePlugins.so";

extern "C" {
using RtcPluginModuleEntry = const RtcPluginModuleApi *(*)();
}
