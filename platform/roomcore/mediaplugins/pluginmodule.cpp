// The plug-in module's entry: Roomcore finds it by name (RtcPluginModule).
#include "plugincamerastages.h"
#include "roomcore/rtcpluginmoduleapi.h"

#include <QtGlobal>

namespace {

RtcCameraStages *makeCameraStages(const QString &pluginFolder)
{
    return new PluginCameraStages(pluginFolder);
}

const RtcPluginModuleApi kApi { kRtcPluginModuleVersion, &makeCameraStages };

} // namespace

extern "C" Q_DECL_EXPORT const RtcPluginModuleApi *tarvinRtcPluginModule()
{
    return &kApi;
}
