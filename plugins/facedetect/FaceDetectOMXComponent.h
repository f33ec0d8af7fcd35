// The component "OMX.quorvel.detect.process": detects the faces of each frame or texture
// the host pushes and fills the host's face-information block (payload kind 256).
//
// SetParameter (index 0x7000023) commands: 0 the model bundle path (at most 511 bytes; the
// engine is created from it), 1 the rotation (stored, inert: detection runs upright), 2
// the orientation flags of the published points, 3 stored and unused.
// FillThisBuffer answers 0 when the published block holds no face and 0x80001005 when it
// holds faces: there that code means "faces found", a success.
#pragma once

#include "FaceKitModelPath.h"
#include "NamedOMXComponent.h"

namespace QvOMX {

class FaceDetectOMXComponent : public NamedOMXComponent<FaceDetectOMXComponent>
{
public:
    static constexpr const char *kComponentName = "OMX.quorvel.detect.process";
    static constexpr uint32_t kParameterIndex = 0x7000023;

    FaceDetectOMXComponent(const char *componentName, void *hostContext, void *appPrivate);
    ~FaceDetectOMXComponent() override;

    OMX_ERRORTYPE SetParameter(uint32_t index, void *param) override;
    OMX_ERRORTYPE EmptyThisBuffer(OMX_BUFFERHEADERTYPE *header) override;
    OMX_ERRORTYPE FillThisBuffer(OMX_BUFFERHEADERTYPE *header) override;
    OMX_ERRORTYPE ComponentDeInit() override;

private:
    enum InputMode { NoInput = -1, PixelInput = 0, TextureInput = 1 };

    InputMode m_inputMode = NoInput;
    const VideoFrameDesc *m_frame = nullptr;
    const TextureFrameDesc *m_texture = nullptr;
    int m_rotation = 0;
    int m_orientationFlags = 0;
    int m_thirdSetting = 0;
    FaceKitModelPath m_modelPath;
    int m_lastWidth = 0;
    int m_lastHeight = 0;
};

} // namespace QvOMX
