// Entry points of the QVRtcBeauty plug-in library.
#include "FaceBeautyOMXComponent.h"
#include "PluginEntry.h"

QV_OMX_PLUGIN(QV_OMX_MODULE_NAME, QvOMX::FaceBeautyOMXComponent)
