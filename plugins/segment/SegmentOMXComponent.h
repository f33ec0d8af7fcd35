// The component "OMX.quorvel.faceenhance.process": sharpens the faces in the luma plane
// of each I420 frame the host pushes.  Without AVX2 it has no engine and frames are left
// untouched.
#pragma once

#include "FaceEnhance.h"
#include "OMXComponentBase.h"

#include <memory>

namespace QvOMX {

class SegmentOMXComponent : public OMXComponentBase
{
public:
    static constexpr const char *kComponentName = "OMX.quorvel.faceenhance.process";

    SegmentOMXComponent(const char *componentName, void *hostContext, void *appPrivate);
    ~SegmentOMXComponent() override;

    OMX_ERRORTYPE checkComponentName() override;
    OMX_ERRORTYPE SetParameter(uint32_t index, void *param) override;
    OMX_ERRORTYPE EmptyThisBuffer(OMX_BUFFERHEADERTYPE *header) override;
    OMX_ERRORTYPE FillThisBuffer(OMX_BUFFERHEADERTYPE *header) override;

private:
    std::shared_ptr<qv_faceenhance::FaceEnhance> m_engine;
};

} // namespace QvOMX
