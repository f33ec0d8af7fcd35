// Entry points of the QVRtcTestEcho test plug-in.
#include "EchoOMXComponent.h"
#include "PluginEntry.h"

QV_OMX_PLUGIN(QV_OMX_MODULE_NAME, QvOMX::EchoOMXComponent)
