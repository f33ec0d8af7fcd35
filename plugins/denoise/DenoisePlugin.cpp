// Entry points of the QVRtcVideoDenoise plug-in library.
#include "DenoiseOMXComponent.h"
#include "PluginEntry.h"

QV_OMX_PLUGIN(QV_OMX_MODULE_NAME, QvOMX::DenoiseOMXComponent)
