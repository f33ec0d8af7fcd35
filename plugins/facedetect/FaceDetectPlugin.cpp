// Entry points of the QVRtcFaceDetect plug-in library; its face interface is in
// FaceInterface.h.
#include "FaceDetectOMXComponent.h"
#include "PluginEntry.h"

QV_OMX_PLUGIN(QV_OMX_MODULE_NAME, QvOMX::FaceDetectOMXComponent)
