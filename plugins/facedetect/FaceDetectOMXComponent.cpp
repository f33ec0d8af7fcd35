#include "FaceDetectOMXComponent.h"

#include "FaceInterface.h"

namespace QvOMX {

namespace {

// What FillThisBuffer answers when faces are published: a success despite its name.
constexpr OMX_ERRORTYPE FacesFound = OMX_ErrorBadParameter;

} // namespace

FaceDetectOMXComponent::FaceDetectOMXComponent(const char *componentName, void *hostContext,
                                               void *appPrivate)
    : NamedOMXComponent(componentName, hostContext, appPrivate)
{ }

// The engine is the process's: it outlives the component until ComponentDeInit.
FaceDetectOMXComponent::~FaceDetectOMXComponent() = default;

OMX_ERRORTYPE FaceDetectOMXComponent::SetParameter(uint32_t index, void *param)
{
    if (index != kParameterIndex || !param)
        return OMX_ErrorUndefined;
    const PluginParamCommand *command = static_cast<PluginParamHolder *>(param)->command;
    if (!command || !command->value)
        return OMX_ErrorUndefined;
    switch (command->command) {
    case 0:
        if (m_modelPath.set(static_cast<const char *>(command->value)) != 0)
            return OMX_ErrorUndefined; // too long: refused whole, never cut
        return AE_CreateFaceHandle(m_modelPath.path(), 1) == 0 ? OMX_ErrorNone : OMX_ErrorUndefined;
    case 1:
        m_rotation = *static_cast<const int *>(command->value);
        return OMX_ErrorUndefined;
    case 2:
        m_orientationFlags = *static_cast<const int *>(command->value);
        return OMX_ErrorUndefined;
    case 3:
        m_thirdSetting = *static_cast<const int *>(command->value);
        return OMX_ErrorUndefined;
    default:
        return OMX_ErrorUndefined;
    }
}

OMX_ERRORTYPE FaceDetectOMXComponent::EmptyThisBuffer(OMX_BUFFERHEADERTYPE *header)
{
    const BufferPayload *payload = payloadOf(header);
    if (!header || !payload)
        return OMX_ErrorBadParameter;
    switch (payload->kind) {
    case BufferPayloadVideoFrame:
        m_frame = static_cast<const VideoFrameDesc *>(payload->data);
        m_inputMode = PixelInput;
        break;
    case BufferPayloadTexture:
        m_texture = static_cast<const TextureFrameDesc *>(payload->data);
        m_inputMode = TextureInput;
        break;
    default:
        return OMX_ErrorFormatNotDetected;
    }
    return OMX_ErrorUndefined;
}

OMX_ERRORTYPE FaceDetectOMXComponent::FillThisBuffer(OMX_BUFFERHEADERTYPE *header)
{
    BufferPayload *payload = payloadOf(header);
    if (!header || !payload || !payload->data)
        return OMX_ErrorBadParameter;
    if (payload->kind != BufferPayloadFaceInfo)
        return OMX_ErrorFormatNotDetected;
    auto *block = static_cast<unsigned char *>(payload->data);
    // Command 1 stays inert: every frame is detected upright.
    m_rotation = 0;

    int width = 0;
    int height = 0;
    if (m_inputMode == PixelInput && m_frame) {
        width = m_frame->width;
        height = m_frame->height;
    } else if (m_inputMode == TextureInput && m_texture) {
        width = m_texture->width;
        height = m_texture->height;
    } else {
        return OMX_ErrorUnsupportedSetting;
    }
    // An input of no size finds nothing and leaves the engine, its tracking and the
    // remembered size as they are.
    if (width <= 0 || height <= 0)
        return OMX_ErrorNone;
    // The kit's tracking belongs to one frame size: a new size starts a new engine.
    if (m_lastWidth != 0 && m_lastHeight != 0 && (width != m_lastWidth || height != m_lastHeight)) {
        AE_DestroyFaceHandle();
        if (AE_CreateFaceHandle(m_modelPath.path(), 1) != 0)
            return OMX_ErrorUndefined;
    }
    m_lastWidth = width;
    m_lastHeight = height;

    int faces = 0;
    if (m_inputMode == PixelInput)
        faces = AE_DetectFace(m_frame->data, width, height, m_frame->yStride, m_rotation,
                              AE_FACEDETECT::AE_PIXEL_I420, false, block, false, 0,
                              m_orientationFlags);
    else
        faces = AE_DetectFaceWithTexture(m_texture->texture, width, height, m_rotation,
                                         AE_FACEDETECT::AE_PIXEL_TEXTURE, false, block, false, 0,
                                         m_orientationFlags);
    // The host's block holds the published faces; without an engine it is untouched.
    return faces > 0 ? FacesFound : OMX_ErrorNone;
}

OMX_ERRORTYPE FaceDetectOMXComponent::ComponentDeInit()
{
    return AE_DestroyFaceHandle() == 0 ? OMX_ErrorNone : OMX_ErrorUndefined;
}

} // namespace QvOMX
