/*
 * Connects a flat record of function pointers to virtual calls on a C++ object. The constructor
 * fills the record and stores the object in it; each entry passes through forward, which gets the
 * object back with fromHandle and turns exceptions into an error code. The base operations answer
 * OMX_ErrorUndefined, so a component overrides those it supports. Protected helpers compare the
 * name given at creation and hold one input payload from one call to a later one.
 */
#include "OMXComponentBase.h"

#include <cstring>
#include <new>

namespace QvOMX {

namespace {

// Every record entry: find the component, run the operation, let no exception out.
template<typename Operation>
OMX_ERRORTYPE forward(OMX_HANDLETYPE handle, Operation operation) noexcept
{
    OMXComponentBase *component = OMXComponentBase::fromHandle(handle);
    // Covers both a null handle and a record whose pComponentPrivate is null.
    if (!component)
        return OMX_ErrorBadParameter;
    try {
        return operation(component);
    } catch (...) {
        // forward is noexcept, so an exception that got past this point would end the process. The
        // caller sees the same code as for an operation the component does not override.
        return OMX_ErrorUndefined;
    }
}

OMX_ERRORTYPE entryGetParameter(OMX_HANDLETYPE handle, uint32_t index, void *param)
{
    // Capturing by reference works because forward runs the lambda before it returns.
    return forward(handle, [&](OMXComponentBase *c) { return c->GetParameter(index, param); });
}

OMX_ERRORTYPE entrySetParameter(OMX_HANDLETYPE handle, uint32_t index, void *param)
{
    return forward(handle, [&](OMXComponentBase *c) { return c->SetParameter(index, param); });
}

OMX_ERRORTYPE entryGetConfig(OMX_HANDLETYPE handle, uint32_t index, void *config)
{
    return forward(handle, [&](OMXComponentBase *c) { return c->GetConfig(index, config); });
}

OMX_ERRORTYPE entrySetConfig(OMX_HANDLETYPE handle, uint32_t index, void *config)
{
    return forward(handle, [&](OMXComponentBase *c) { return c->SetConfig(index, config); });
}

OMX_ERRORTYPE entryGetState(OMX_HANDLETYPE handle, int32_t *state)
{
    return forward(handle, [&](OMXComponentBase *c) { return c->GetState(state); });
}

OMX_ERRORTYPE entryEmptyThisBuffer(OMX_HANDLETYPE handle, OMX_BUFFERHEADERTYPE *header)
{
    return forward(handle, [&](OMXComponentBase *c) { return c->EmptyThisBuffer(header); });
}

OMX_ERRORTYPE entryFillThisBuffer(OMX_HANDLETYPE handle, OMX_BUFFERHEADERTYPE *header)
{
    return forward(handle, [&](OMXComponentBase *c) { return c->FillThisBuffer(header); });
}

OMX_ERRORTYPE entryComponentDeInit(OMX_HANDLETYPE handle)
{
    return forward(handle, [&](OMXComponentBase *c) { return c->ComponentDeInit(); });
}

OMX_ERRORTYPE entryUseEGLImage(OMX_HANDLETYPE handle, OMX_BUFFERHEADERTYPE **bufferHeader,
                               uint32_t portIndex, void *appPrivate, void *eglImage)
{
    return forward(handle, [&](OMXComponentBase *c) {
        return c->UseEGLImage(bufferHeader, portIndex, appPrivate, eglImage);
    });
}

} // namespace

OMXComponentBase::OMXComponentBase(const char *componentName, void *hostContext, void *appPrivate)
    : m_hostContext(hostContext)
    , m_componentName(componentName)
    , m_handle(new OMX_COMPONENTTYPE {})
{
    m_handle->nSize = sizeof(OMX_COMPONENTTYPE);
    m_handle->nVersion = kQvOMXRecordVersion;
    // Stored as an OMXComponentBase pointer, the type fromHandle casts back to. Storing a derived
    // pointer in the void * could give a wrong address if a component had several bases.
    m_handle->pComponentPrivate = this;
    m_handle->pApplicationPrivate = appPrivate;
    m_handle->GetParameter = &entryGetParameter;
    m_handle->SetParameter = &entrySetParameter;
    m_handle->GetConfig = &entryGetConfig;
    m_handle->SetConfig = &entrySetConfig;
    m_handle->GetState = &entryGetState;
    m_handle->EmptyThisBuffer = &entryEmptyThisBuffer;
    m_handle->FillThisBuffer = &entryFillThisBuffer;
    m_handle->ComponentDeInit = &entryComponentDeInit;
    m_handle->UseEGLImage = &entryUseEGLImage;
}

OMX_ERRORTYPE OMXComponentBase::checkComponentName()
{
    return OMX_ErrorNone;
}

OMXComponentBase::~OMXComponentBase()
{
    // A host that keeps the record past destroy must not reach a freed object.
    m_handle->pComponentPrivate = nullptr;
    delete m_handle;
}

void OMXComponentBase::release()
{
    // Needs an object made with new, as createComponent does. The virtual destructor runs the
    // derived one first and also deletes the record, so neither may be used afterwards.
    delete this;
}

OMX_ERRORTYPE OMXComponentBase::GetParameter(uint32_t, void *)
{
    return OMX_ErrorUndefined;
}

OMX_ERRORTYPE OMXComponentBase::SetParameter(uint32_t, void *)
{
    return OMX_ErrorUndefined;
}

OMX_ERRORTYPE OMXComponentBase::GetConfig(uint32_t, void *)
{
    return OMX_ErrorUndefined;
}

OMX_ERRORTYPE OMXComponentBase::SetConfig(uint32_t, void *)
{
    return OMX_ErrorUndefined;
}

OMX_ERRORTYPE OMXComponentBase::EmptyThisBuffer(OMX_BUFFERHEADERTYPE *)
{
    return OMX_ErrorUndefined;
}

OMX_ERRORTYPE OMXComponentBase::FillThisBuffer(OMX_BUFFERHEADERTYPE *)
{
    return OMX_ErrorUndefined;
}

OMX_ERRORTYPE OMXComponentBase::GetState(int32_t *)
{
    return OMX_ErrorUndefined;
}

OMX_ERRORTYPE OMXComponentBase::UseEGLImage(OMX_BUFFERHEADERTYPE **, uint32_t, void *, void *)
{
    return OMX_ErrorUndefined;
}

// Frees nothing here: ending the object is left to release or destroyComponent.
OMX_ERRORTYPE OMXComponentBase::ComponentDeInit()
{
    return OMX_ErrorUndefined;
}

OMXComponentBase *OMXComponentBase::fromHandle(OMX_HANDLETYPE handle)
{
    auto *record = static_cast<OMX_COMPONENTTYPE *>(handle);
    return record ? static_cast<OMXComponentBase *>(record->pComponentPrivate) : nullptr;
}

OMX_ERRORTYPE OMXComponentBase::compareComponentName(const char *ownName)
{
    m_nameAccepted = false;
    if (!m_componentName)
        return OMX_ErrorNone;
    // Comparing the terminating NUL too refuses names that merely begin with ours.
    if (std::strcmp(m_componentName, ownName) != 0)
        return OMX_ErrorInvalidComponent;
    m_nameAccepted = true;
    return OMX_ErrorNone;
}

// Copies the payload record but not what its data points to, so that memory must stay valid until
// the input is taken and used. A second call replaces an input not yet taken, and a null header or
// null pBuffer drops it. The result is the same in each case.
OMX_ERRORTYPE OMXComponentBase::keepInput(OMX_BUFFERHEADERTYPE *header)
{
    const BufferPayload *payload = payloadOf(header);
    m_hasKeptInput = payload != nullptr;
    m_keptInput = payload ? *payload : BufferPayload {};
    return OMX_ErrorUndefined;
}

bool OMXComponentBase::takeKeptInput(BufferPayload *payload)
{
    // A null destination leaves the kept input in place for a later call.
    if (!m_hasKeptInput || !payload)
        return false;
    *payload = m_keptInput;
    // Each input is handed out once; a second take without a new keepInput returns false.
    m_hasKeptInput = false;
    m_keptInput = BufferPayload {};
    return true;
}

BufferPayload *OMXComponentBase::payloadOf(OMX_BUFFERHEADERTYPE *header)
{
    // The cast is unchecked: pBuffer must point to a BufferPayload. nSize and nVersion are not
    // looked at.
    return header ? static_cast<BufferPayload *>(header->pBuffer) : nullptr;
}

} // namespace QvOMX
