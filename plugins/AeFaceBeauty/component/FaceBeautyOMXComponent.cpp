/*
 * Puts the engine behind the component interface: parameter commands and frames both reach it
 * through one timeline handle per component. EmptyThisBuffer() stores the input payload, and
 * FillThisBuffer() renders it and writes the resulting texture into the output record. An input
 * must therefore come before the first fill, and it stays in use until another replaces it. A
 * process-wide count of live components decides when the engine is terminated.
 */
#include "FaceBeautyOMXComponent.h"

#include "BeautyParam.h"
#include "engine/AeClock.h"
#include "engine/AePropData.h"
#include "interface/AeEngineInterface.h"

#include <mutex>

namespace QvOMX {

namespace {

// The engine is process-wide; components come and go on their own.  It starts with the
// first live component and stops with the last, never under a component still in use.
std::mutex g_engineUsersMutex;
int g_engineUsers = 0;

// The start call runs on each entry and inside the lock, so it cannot overlap a termination on
// another thread.
void enterEngine()
{
    std::lock_guard<std::mutex> guard(g_engineUsersMutex);
    ++g_engineUsers;
    AE_StartEngine(nullptr, nullptr, true);
}

void leaveEngine()
{
    std::lock_guard<std::mutex> guard(g_engineUsersMutex);
    // With two components alive the count goes from 2 to 1 to 0, and only the second departure
    // terminates the engine.
    if (--g_engineUsers == 0) {
        AE_TerminateEngine();
    }
}

// The host passes a holder that points to the command. A null holder and a null command look the
// same to the callers, which answer OMX_ErrorBadParameter to both.
PluginParamCommand *commandOf(void *param)
{
    auto *holder = static_cast<PluginParamHolder *>(param);
    return holder != nullptr ? holder->command : nullptr;
}

// Extra-template slot of parameter kinds 1 to 3.
int extraSlotOf(int32_t kind)
{
    switch (kind) {
    case BeautyParamStyleTemplate:
        return 1;
    case BeautyParamCameraEffectTemplate:
        return 3;
    // Reached for BeautyParamFilterTemplate. The main template also has no case here, but
    // setTemplateSlot() returns before asking for its slot.
    default:
        return 0;
    }
}

} // namespace

FaceBeautyOMXComponent::FaceBeautyOMXComponent(const char *componentName, void *hostContext,
                                               void *appPrivate)
    : NamedOMXComponent(componentName, hostContext, appPrivate)
{
    // Comes before any other engine call, so that the engine has been started when the handle is
    // created.
    enterEngine();
    m_timelineHandle = AE_CreateTLHandle(0);
    if (hostContext != nullptr) {
        // A non-null context is taken for a PluginHostRecord without a check, so a host must pass
        // that type or null. Only its image decoder is handed on.
        const auto *host = static_cast<const PluginHostRecord *>(hostContext);
        AE_RegsiterCallback(host->imageDecoder, nullptr, nullptr, nullptr, nullptr, nullptr,
                            nullptr, nullptr, nullptr);
    }
}

FaceBeautyOMXComponent::~FaceBeautyOMXComponent()
{
    // Undoes the constructor in reverse. leaveEngine() has to come last, because it may terminate
    // the engine that the three calls on the handle still use.
    AE_ReleaseGL(m_timelineHandle);
    AE_Release(m_timelineHandle);
    AE_ReleaseTLHandle(&m_timelineHandle);
    leaveEngine();
}

OMX_ERRORTYPE FaceBeautyOMXComponent::checkComponentName()
{
    const OMX_ERRORTYPE result = NamedOMXComponent::checkComponentName();
    m_nameValid = result == OMX_ErrorNone ? 1 : 0;
    return result;
}

OMX_ERRORTYPE FaceBeautyOMXComponent::GetParameter(uint32_t index, void *param)
{
    if (index != kParamIndex) {
        return OMX_ErrorUnsupportedIndex;
    }
    PluginParamCommand *command = commandOf(param);
    if (command == nullptr || command->command != BeautyParamProperty
        || command->value == nullptr) {
        return OMX_ErrorBadParameter;
    }
    auto *operand = static_cast<BeautyPropertyOperand *>(command->value);
    // The default of the API index, not its current value.
    operand->value = AE_GetDefaultFloatValue(m_timelineHandle, operand->index);
    return OMX_ErrorNone;
}

OMX_ERRORTYPE FaceBeautyOMXComponent::SetParameter(uint32_t index, void *param)
{
    if (index != kParamIndex) {
        // The same wrong index gets OMX_ErrorUnsupportedIndex from GetParameter(), so a host
        // cannot compare both against one code.
        return OMX_ErrorUndefined;
    }
    PluginParamCommand *command = commandOf(param);
    if (command == nullptr) {
        return OMX_ErrorBadParameter;
    }
    const int32_t kind = command->command;
    // This range test lets the default branch below stand for BeautyParamFaceInfo alone. A new
    // kind needs both a wider bound and a case of its own.
    if (kind < BeautyParamTemplate || kind > BeautyParamFaceInfo) {
        return OMX_ErrorUndefined;
    }
    // Without a timeline a command of a known kind is accepted and dropped. This comes before the
    // operand test, so even a null operand answers OMX_ErrorNone here.
    if (m_timelineHandle == nullptr) {
        return OMX_ErrorNone;
    }
    const void *operand = command->value;
    if (operand == nullptr) {
        return OMX_ErrorBadParameter;
    }
    switch (kind) {
    case BeautyParamTemplate:
    case BeautyParamStyleTemplate:
    case BeautyParamCameraEffectTemplate:
    case BeautyParamFilterTemplate:
        return setTemplateSlot(kind, operand);
    case BeautyParamProperty: {
        float value = static_cast<const BeautyPropertyOperand *>(operand)->value;
        // The record holds the address of the local value, which is gone once this block ends.
        const AE_TL::AePropData record { false, AE_TL::AePropFloat, 4, &value };
        AE_SetProperty(m_timelineHandle, static_cast<const BeautyPropertyOperand *>(operand)->index,
                       record);
        return OMX_ErrorNone;
    }
    case BeautyParamFilterRatio:
        AE_SetFilterRatio(m_timelineHandle,
                          static_cast<const BeautyFilterRatioOperand *>(operand)->ratio);
        return OMX_ErrorNone;
    default: // BeautyParamFaceInfo
        AE_SetFaceDetectInfo(m_timelineHandle,
                             static_cast<const BeautyFaceInfoOperand *>(operand)->block);
        return OMX_ErrorNone;
    }
}

OMX_ERRORTYPE FaceBeautyOMXComponent::setTemplateSlot(int32_t kind, const void *operand)
{
    const auto *names = static_cast<const BeautyTemplateOperand *>(operand);
    if (kind == BeautyParamTemplate) {
        // Here a failed load does reach the host, as OMX_ErrorBadParameter.
        return AE_SetTemplate(m_timelineHandle, names->root, names->text, true, true, 0, 0)
            ? OMX_ErrorNone
            : OMX_ErrorBadParameter;
    }
    // Extra templates: empty the slot, then load; failures are not the host's concern.
    const int slot = extraSlotOf(kind);
    AE_SetExtraTemplate(m_timelineHandle, slot, nullptr, nullptr, true, false);
    AE_SetExtraTemplate(m_timelineHandle, slot, names->root, names->text, true, false);
    return OMX_ErrorNone;
}

OMX_ERRORTYPE FaceBeautyOMXComponent::EmptyThisBuffer(OMX_BUFFERHEADERTYPE *header)
{
    const BufferPayload *payload = payloadOf(header);
    if (payload == nullptr || payload->kind != BufferPayloadTexture) {
        return OMX_ErrorFormatNotDetected; // the previous input stays
    }
    // Copies the payload but not the TextureFrameDesc its data points to. The host has to keep
    // that record alive and unchanged until the last FillThisBuffer() that uses it.
    m_input = *payload;
    m_hasInput = true;
    return OMX_ErrorUndefined; // the framework's answer for a kept input
}

OMX_ERRORTYPE FaceBeautyOMXComponent::FillThisBuffer(OMX_BUFFERHEADERTYPE *header)
{
    BufferPayload *output = payloadOf(header);
    if (output == nullptr || output->kind != BufferPayloadTexture) {
        return OMX_ErrorFormatNotDetected;
    }
    const auto *input = static_cast<const TextureFrameDesc *>(m_input.data);
    auto *result = static_cast<TextureFrameDesc *>(output->data);
    if (m_timelineHandle == nullptr || !m_hasInput || input == nullptr || result == nullptr) {
        return OMX_ErrorUndefined; // nothing to render: the output stays as it was
    }
    const uint32_t texture = input->texture;
    const int width = input->width;
    const int height = input->height;
    m_mirrorMode = 1;
    m_rotationDegrees = 180;

    AE_RenderPrepare();
    AE_SetCameraId(1);
    AE_SetCameraDir(0);
    AE_RenderOrigin(m_timelineHandle, false);
    // Mirrored left-right and turned half round: the picture upside down.
    AE_SetCameraTex(m_timelineHandle, texture, width, height, m_mirrorMode,
                    static_cast<float>(m_rotationDegrees), 0xFFFFFFFFu, 0);
    AE_SetTimelineSize(m_timelineHandle, width, height);
    AE_SetCameraCrop(m_timelineHandle, width, height);

    // Render time: milliseconds on the engine clock since this component's first frame,
    // whatever templates came and went in between.
    const int64_t nowMs = AE_TL::getTickCountMs();
    // A negative value means no frame has been rendered yet. With a first frame at 5000 and the
    // next at 5040, the render times are 0 and 40.
    if (m_firstFrameMs < 0) {
        m_firstFrameMs = nowMs;
    }
    AE_RenderTimeline(m_timelineHandle, 1, nowMs - m_firstFrameMs, width, height, 1, nullptr);

    // Only the texture is written. The width and height in the output record stay as the host set
    // them, although the rendering took its size from the input.
    result->texture = AE_GetTimelineOutput(m_timelineHandle, true);
    return OMX_ErrorNone;
}

} // namespace QvOMX
