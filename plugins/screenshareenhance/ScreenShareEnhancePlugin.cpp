// Entry points of the QVRtcScreenShareEnhance plug-in library.
#include "PluginEntry.h"
#include "ScreenShareEnhanceOMXComponent.h"

QV_OMX_PLUGIN(QV_OMX_MODULE_NAME, QvOMX::ScreenShareEnhanceOMXComponent)
