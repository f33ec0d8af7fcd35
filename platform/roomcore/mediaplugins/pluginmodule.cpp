// The plug-in module's entry: Roomcore finds it by name (RtcPluginModule).
#include "plugincamerastages.h"
#include "pluginpicturestages.h"
#include "pluginvoicestages.h"
#include "roomcore/rtcpluginmoduleapi.h"

#include <QtGlobal>

namespace {

// The stages come from a plain new and nothing here keeps the pointer, so ending them is left to
// the caller.
RtcCameraStages *makeCameraStages(const QString &pluginFolder)
{
    return new PluginCameraStages(pluginFolder);
}

RtcPictureStages *makePictureStages(const QString &pluginFolder)
{
    return new PluginPictureStages(pluginFolder);
}

RtcVoiceStages *makeVoiceStages(const QString &pluginFolder)
{
    return new PluginVoiceStages(pluginFolder);
}

// Filled by position, so the order must match the fields of RtcPluginModuleApi. Its static
// lifetime keeps the address handed out valid while the module is loaded.
const RtcPluginModuleApi kApi { kRtcPluginModuleVersion, &makeCameraStages, &makePictureStages,
                                &makeVoiceStages };

} // namespace

extern "C" Q_DECL_EXPORT const RtcPluginModuleApi *tarvinRtcPluginModule()
{
    return &kApi;
}
