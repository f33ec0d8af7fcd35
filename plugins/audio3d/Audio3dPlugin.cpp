// Entry points of the QVRtcAudio3D plug-in library.
#include "Audio3dOMXComponent.h"
#include "PluginEntry.h"

QV_OMX_PLUGIN(QV_OMX_MODULE_NAME, QvAudio3DOMX::Audio3dOMXComponent)
