// Entry points of the QVRtcAiHowling plug-in library.
#include "AiHowlingOMXComponent.h"
#include "PluginEntry.h"

QV_OMX_PLUGIN(QV_OMX_MODULE_NAME, QvAudioAiHowinOMX::AiHowlingOMXComponent)
