// Entry points of the QVRtcFaceEnhance plug-in library.
#include "PluginEntry.h"
#include "SegmentOMXComponent.h"

QV_OMX_PLUGIN(QV_OMX_MODULE_NAME, QvOMX::SegmentOMXComponent)
