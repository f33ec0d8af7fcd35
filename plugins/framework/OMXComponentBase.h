// Base of every media plug-in's component.  The host drives a component through its
// flat OMX_COMPONENTTYPE record, whose entries forward to the virtual operations below.
#pragma once

#include "QvOMXTypes.h"

namespace QvOMX {

class OMXComponentBase
{
public:
    // Fills the record; the name pointer is kept, not copied.
    OMXComponentBase(const char *componentName, void *hostContext, void *appPrivate);

    // The host calls the first three operations directly on the object that
    // createOMXComponent returns: their order is part of the plug-in interface, so never
    // declare a virtual operation before release().
    virtual OMX_ERRORTYPE checkComponentName();
    virtual ~OMXComponentBase();
    virtual void release();

    virtual OMX_ERRORTYPE GetParameter(uint32_t index, void *param);
    virtual OMX_ERRORTYPE SetParameter(uint32_t index, void *param);
    virtual OMX_ERRORTYPE GetConfig(uint32_t index, void *config);
    virtual OMX_ERRORTYPE SetConfig(uint32_t index, void *config);
    virtual OMX_ERRORTYPE EmptyThisBuffer(OMX_BUFFERHEADERTYPE *header);
    virtual OMX_ERRORTYPE FillThisBuffer(OMX_BUFFERHEADERTYPE *header);
    virtual OMX_ERRORTYPE GetState(int32_t *state);
    virtual OMX_ERRORTYPE UseEGLImage(OMX_BUFFERHEADERTYPE **bufferHeader, uint32_t portIndex,
                                      void *appPrivate, void *eglImage);
    virtual OMX_ERRORTYPE ComponentDeInit();

    OMX_COMPONENTTYPE *handle() const { return m_handle; }
    void *hostContext() const { return m_hostContext; }
    const char *componentName() const { return m_componentName; }
    bool isNameAccepted() const { return m_nameAccepted; }

    // The component behind a record, or null.
    static OMXComponentBase *fromHandle(OMX_HANDLETYPE handle);

    OMXComponentBase(const OMXComponentBase &) = delete;
    OMXComponentBase &operator=(const OMXComponentBase &) = delete;

protected:
    // Compares the kept name with ownName including its terminating NUL; a null kept
    // name is accepted without changing the state.
    OMX_ERRORTYPE compareComponentName(const char *ownName);

    // Video frame protocol: EmptyThisBuffer keeps the caller's input until the next
    // FillThisBuffer takes it.  keepInput answers what EmptyThisBuffer returns.
    OMX_ERRORTYPE keepInput(OMX_BUFFERHEADERTYPE *header);
    // False when no input was kept since the last take.
    bool takeKeptInput(BufferPayload *payload);
    // The payload a header carries, or null.
    static BufferPayload *payloadOf(OMX_BUFFERHEADERTYPE *header);

private:
    void *m_hostContext = nullptr;
    const char *m_componentName = nullptr;
    OMX_COMPONENTTYPE *m_handle = nullptr;
    bool m_nameAccepted = true;
    bool m_hasKeptInput = false;
    BufferPayload m_keptInput {};
};

} // namespace QvOMX
