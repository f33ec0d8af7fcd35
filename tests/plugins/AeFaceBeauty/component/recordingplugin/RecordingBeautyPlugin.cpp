// A beauty plug-in for host-driven tests: the shipped component with a recording face
// effect in the catalogue's FACEDISTORT row, and one extra export that answers what the
// recording effects were given.
#include "AeRecordingEffects.h"
#include "FaceBeautyOMXComponent.h"
#include "PluginEntry.h"

namespace {

int g_faceBlocks = 0;
int g_lastFaceCount = -1;

class HostRecordingFaceEffect : public AeTemplateTest::RecordingFaceEffect
{
public:
    using RecordingFaceEffect::RecordingFaceEffect;
    static AE_TL::AeEffectInterface *Create(const std::string &guid)
    {
        return new HostRecordingFaceEffect(guid);
    }
    void SetFaceInfo(const AeFaceDetectInfo *info) override
    {
        RecordingFaceEffect::SetFaceInfo(info);
        ++g_faceBlocks;
        g_lastFaceCount = info->faceCount;
    }
};

// Before the engine starts: the built-in rows do not replace a row already there.
const char *withRecordingEffects(const char *componentName)
{
    AE_TL::addEffectCatalogEntry(AeTemplateTest::kGuidFaceDistort,
                                 AE_TL::AeEffectCatalogEntry { AeTemplateTest::kGuidFaceDistort,
                                                               "FACEDISTORT",
                                                               HostRecordingFaceEffect::Create });
    return componentName;
}

class RecordingBeautyComponent : public QvOMX::FaceBeautyOMXComponent
{
public:
    RecordingBeautyComponent(const char *componentName, void *hostContext, void *appPrivate)
        : FaceBeautyOMXComponent(withRecordingEffects(componentName), hostContext, appPrivate)
    { }
};

} // namespace

QV_OMX_PLUGIN(QV_OMX_MODULE_NAME, RecordingBeautyComponent)

// How many face blocks the recording face effects were given, and the last face count.
extern "C" QV_OMX_EXPORT void qvRecordedFaceBlocks(int *blocks, int *lastFaceCount)
{
    *blocks = g_faceBlocks;
    *lastFaceCount = g_lastFaceCount;
}
