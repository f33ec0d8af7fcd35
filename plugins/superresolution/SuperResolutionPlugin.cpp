// Entry points of the QVRtcSuperResolution plug-in library.
#include "PluginEntry.h"
#include "SuperResolutionOMXComponent.h"

QV_OMX_PLUGIN(QV_OMX_MODULE_NAME, QvOMX::SuperResolutionOMXComponent)
