// One plug-in component driven the way the RTC SDK drives it: created through the
// library's createOMXComponent, configured and fed through its OMX_COMPONENTTYPE record,
// destroyed through destroyOMXComponent.  Calls come from one thread at a time.
// A component whose record has another size or major version than the host's is refused:
// the host ends it at once and says why in errorString().
#pragma once

#include "pluginlibrary.h"

#include <cstdint>
#include <string>

namespace rtchost {

class PluginComponent
{
public:
    // componentName may be null; the host keeps its own copy for the component.  Check
    // isValid() afterwards: false with errorString() when no component could be used.
    PluginComponent(const PluginFunctions &functions, const char *componentName,
                    void *hostContext = nullptr, void *appPrivate = nullptr);
    ~PluginComponent(); // destroyOMXComponent

    PluginComponent(const PluginComponent &) = delete;
    PluginComponent &operator=(const PluginComponent &) = delete;

    bool isValid() const { return m_object != nullptr && m_record != nullptr; }
    void *object() const { return m_object; }
    OMX_COMPONENTTYPE *record() const { return m_record; }
    // Why the component is not valid; empty while it is, and after release().
    const std::string &errorString() const { return m_error; }

    // The component's own name check (first operation of the object).
    OMX_ERRORTYPE checkComponentName();
    // Ends the component through its own release operation instead of
    // destroyOMXComponent; the object is gone afterwards.
    void release();

    OMX_ERRORTYPE getParameter(uint32_t index, void *param);
    OMX_ERRORTYPE setParameter(uint32_t index, void *param);
    OMX_ERRORTYPE getConfig(uint32_t index, void *config);
    OMX_ERRORTYPE setConfig(uint32_t index, void *config);
    OMX_ERRORTYPE getState(int32_t *state);
    OMX_ERRORTYPE componentDeInit();

    // The buffer protocol: the payload travels in a header's pBuffer.
    OMX_ERRORTYPE emptyThisBuffer(BufferPayload *input);
    OMX_ERRORTYPE fillThisBuffer(BufferPayload *output);

    // One video frame: EmptyThisBuffer with input, then FillThisBuffer with output;
    // answers FillThisBuffer's result.
    OMX_ERRORTYPE processVideoFrame(VideoFrameDesc *input, VideoFrameDesc *output);
    OMX_ERRORTYPE processTexture(TextureFrameDesc *input, TextureFrameDesc *output);

private:
    PluginFunctions m_functions;
    std::string m_componentName; // the component keeps the pointer
    std::string m_error;
    bool m_hasName = false;
    void *m_object = nullptr;
    OMX_COMPONENTTYPE *m_record = nullptr;
};

} // namespace rtchost
