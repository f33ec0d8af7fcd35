// The component "OMX.quorvel.faceenhance.process": sharpens the faces in the luma plane
// of each I420 frame the host pushes.  Without AVX2 it has no engine and frames are left
// untouched.
#pragma once

#include "FaceEnhance.h"
#include "FrameFilterComponent.h"

#include <memory>

namespace QvOMX {

class SegmentOMXComponent
    : public FrameFilterComponent<SegmentOMXComponent, qv_faceenhance::FaceEnhance, VideoFrameDesc,
                                  std::shared_ptr<qv_faceenhance::FaceEnhance>>
{
public:
    static constexpr const char *kComponentName = "OMX.quorvel.faceenhance.process";

    SegmentOMXComponent(const char *componentName, void *hostContext, void *appPrivate);

    OMX_ERRORTYPE SetParameter(uint32_t index, void *param) override;
};

} // namespace QvOMX
