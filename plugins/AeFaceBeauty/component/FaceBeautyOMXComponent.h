// The component "OMX.quorvel.beauty.process": the host's road to the effects engine.  It
// owns one timeline, turns parameter kinds 0 to 6 into engine-interface calls, and renders
// each camera texture the host pushes through EmptyThisBuffer and FillThisBuffer into a
// texture that the engine owns.  Runs on the host's video thread with its GL context
// current.
#pragma once

#include "NamedOMXComponent.h"

#include <cstdint>

namespace QvOMX {

class FaceBeautyOMXComponent : public NamedOMXComponent<FaceBeautyOMXComponent>
{
public:
    static constexpr const char *kComponentName = "OMX.quorvel.beauty.process";
    static constexpr uint32_t kParamIndex = 0x7000024;

    FaceBeautyOMXComponent(const char *componentName, void *hostContext, void *appPrivate);
    ~FaceBeautyOMXComponent() override;

    OMX_ERRORTYPE checkComponentName() override;
    OMX_ERRORTYPE GetParameter(uint32_t index, void *param) override;
    OMX_ERRORTYPE SetParameter(uint32_t index, void *param) override;
    OMX_ERRORTYPE EmptyThisBuffer(OMX_BUFFERHEADERTYPE *header) override;
    OMX_ERRORTYPE FillThisBuffer(OMX_BUFFERHEADERTYPE *header) override;

protected:
    // The engine timeline this component renders with (an AE_CreateTLHandle handle).
    void *m_timelineHandle = nullptr;

private:
    OMX_ERRORTYPE setTemplateSlot(int32_t kind, const void *operand);

    int32_t m_nameValid = 1;
    // The last input EmptyThisBuffer was given: the caller's record, copied.
    BufferPayload m_input {};
    bool m_hasInput = false;
    int32_t m_mirrorMode = 0;
    int32_t m_rotationDegrees = 0;
    int64_t m_firstFrameMs = -1;
};

} // namespace QvOMX
