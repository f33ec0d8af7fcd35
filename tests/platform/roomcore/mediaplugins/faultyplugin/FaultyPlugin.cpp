// Entry points of the faulty test plug-in.
#include "FaultyOMXComponent.h"
#include "PluginEntry.h"

QV_OMX_PLUGIN(QV_OMX_MODULE_NAME, QvOMX::FaultyOMXComponent)
