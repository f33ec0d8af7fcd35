/*
 * Creates a component through the library's create function and forwards calls through the record
 * of function pointers it gives back. The constructor ends either with both m_object and m_record
 * set and no error, or with both null and a reason. The forwarding calls test that state and the
 * record's entry first, so a refused or released component answers OMX_ErrorUndefined. The name
 * check and the release go to the object itself, through its base class.
 */
#include "plugincomponent.h"

#include "OMXComponentBase.h"

#include <sstream>

namespace rtchost {

namespace {

// The header only borrows the payload. Callers hold it in a local variable, so a component must
// not keep the header's address after the call returns.
OMX_BUFFERHEADERTYPE headerFor(BufferPayload *payload)
{
    OMX_BUFFERHEADERTYPE header {};
    header.nSize = sizeof(OMX_BUFFERHEADERTYPE);
    header.nVersion = kQvOMXRecordVersion;
    header.pBuffer = payload;
    return header;
}

std::string versionText(const OMX_VERSIONTYPE &version)
{
    std::ostringstream text;
    text << int(version.nVersionMajor) << '.' << int(version.nVersionMinor) << '.'
         << int(version.nRevision) << '.' << int(version.nStep);
    return text.str();
}

// Empty when the host can use the record; otherwise the reason.  Every version of the
// record begins with nSize and nVersion, so those two can always be read.
std::string recordMismatch(const OMX_COMPONENTTYPE &record)
{
    // The size has to match exactly, but of the version only the major number counts: a record of
    // the right size with another minor number is accepted.
    if (record.nSize == sizeof(OMX_COMPONENTTYPE)
        && record.nVersion.nVersionMajor == kQvOMXRecordVersion.nVersionMajor)
        return std::string();
    std::ostringstream text;
    text << "component record of " << record.nSize << " bytes, version "
         << versionText(record.nVersion) << ": this host takes records of "
         << sizeof(OMX_COMPONENTTYPE) << " bytes, version "
         << int(kQvOMXRecordVersion.nVersionMajor) << ".x";
    return text.str();
}

} // namespace

PluginComponent::PluginComponent(const PluginFunctions &functions, const char *componentName,
                                 void *hostContext, void *appPrivate)
    : m_functions(functions)
    , m_componentName(componentName ? componentName : "")
    , m_hasName(componentName != nullptr)
{
    // Creation waits for both functions, since a refused component is ended through destroy. The
    // name pointer refers to m_componentName, which stays in place because this class cannot be
    // copied; a null name is passed on as null, not as an empty string.
    if (m_functions.isComplete())
        m_object = m_functions.create(m_hasName ? m_componentName.c_str() : nullptr, hostContext,
                                      appPrivate, &m_record);
    if (!m_functions.isComplete())
        m_error = "the library offers no createOMXComponent and destroyOMXComponent";
    else if (!m_object)
        m_error = "createOMXComponent made no component";
    else if (!m_record)
        m_error = "createOMXComponent gave no component record";
    else
        m_error = recordMismatch(*m_record);
    if (m_error.empty())
        return;
    if (m_hasName)
        m_error = m_componentName + ": " + m_error;
    // Refused: nothing of it is used, not even through the record's entries.
    if (m_object)
        m_functions.destroy(m_object);
    // Cleared so that isValid() turns false and the destructor does not destroy the object a
    // second time.
    m_object = nullptr;
    m_record = nullptr;
}

PluginComponent::~PluginComponent()
{
    if (m_object)
        m_functions.destroy(m_object);
}

OMX_ERRORTYPE PluginComponent::checkComponentName()
{
    if (!m_object)
        return OMX_ErrorInvalidComponent;
    // The cast from void adjusts nothing, so create must have returned the address of the
    // OMXComponentBase part of the object.
    return static_cast<QvOMX::OMXComponentBase *>(m_object)->checkComponentName();
}

void PluginComponent::release()
{
    if (!m_object)
        return;
    static_cast<QvOMX::OMXComponentBase *>(m_object)->release();
    // The object has ended itself. Dropping both pointers keeps the destructor from destroying it
    // again and makes later calls fail their validity test.
    m_object = nullptr;
    m_record = nullptr;
}

OMX_ERRORTYPE PluginComponent::getParameter(uint32_t index, void *param)
{
    if (!isValid() || !m_record->GetParameter)
        return OMX_ErrorUndefined;
    return m_record->GetParameter(m_record, index, param);
}

OMX_ERRORTYPE PluginComponent::setParameter(uint32_t index, void *param)
{
    if (!isValid() || !m_record->SetParameter)
        return OMX_ErrorUndefined;
    return m_record->SetParameter(m_record, index, param);
}

OMX_ERRORTYPE PluginComponent::getConfig(uint32_t index, void *config)
{
    if (!isValid() || !m_record->GetConfig)
        return OMX_ErrorUndefined;
    return m_record->GetConfig(m_record, index, config);
}

OMX_ERRORTYPE PluginComponent::setConfig(uint32_t index, void *config)
{
    if (!isValid() || !m_record->SetConfig)
        return OMX_ErrorUndefined;
    return m_record->SetConfig(m_record, index, config);
}

OMX_ERRORTYPE PluginComponent::getState(int32_t *state)
{
    if (!isValid() || !m_record->GetState)
        return OMX_ErrorUndefined;
    return m_record->GetState(m_record, state);
}

OMX_ERRORTYPE PluginComponent::componentDeInit()
{
    if (!isValid() || !m_record->ComponentDeInit)
        return OMX_ErrorUndefined;
    return m_record->ComponentDeInit(m_record);
}

OMX_ERRORTYPE PluginComponent::emptyThisBuffer(BufferPayload *input)
{
    if (!isValid() || !m_record->EmptyThisBuffer)
        return OMX_ErrorUndefined;
    OMX_BUFFERHEADERTYPE header = headerFor(input);
    return m_record->EmptyThisBuffer(m_record, &header);
}

OMX_ERRORTYPE PluginComponent::fillThisBuffer(BufferPayload *output)
{
    if (!isValid() || !m_record->FillThisBuffer)
        return OMX_ErrorUndefined;
    OMX_BUFFERHEADERTYPE header = headerFor(output);
    return m_record->FillThisBuffer(m_record, &header);
}

OMX_ERRORTYPE PluginComponent::processVideoFrame(VideoFrameDesc *input, VideoFrameDesc *output)
{
    // Both payloads live on this stack frame, so a component that needs the input in the fill call
    // has to copy the payload, as FaceBeautyOMXComponent does.
    BufferPayload in { BufferPayloadVideoFrame, input };
    BufferPayload out { BufferPayloadVideoFrame, output };
    // The answer is passed over because an error code need not mean a lost input:
    // FaceBeautyOMXComponent returns OMX_ErrorUndefined for one it keeps. The fill call follows in
    // either case and alone decides the result.
    emptyThisBuffer(&in);
    return fillThisBuffer(&out);
}

// Keeps the order of processVideoFrame(), input before output, with payloads marked as textures.
OMX_ERRORTYPE PluginComponent::processTexture(TextureFrameDesc *input, TextureFrameDesc *output)
{
    BufferPayload in { BufferPayloadTexture, input };
    BufferPayload out { BufferPayloadTexture, output };
    emptyThisBuffer(&in);
    return fillThisBuffer(&out);
}

} // namespace rtchost
