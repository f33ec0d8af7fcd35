#include "FaultyOMXComponent.h"

#include <stdexcept>

namespace QvOMX {

FaultyOMXComponent::FaultyOMXComponent(const char *componentName, void *hostContext,
                                       void *appPrivate)
    : OMXComponentBase(componentName, hostContext, appPrivate)
{
#ifdef FAULTY_OLD_RECORD
    handle()->nVersion.nVersionMajor = 2;
#endif
}

OMX_ERRORTYPE FaultyOMXComponent::checkComponentName()
{
    return compareComponentName(kComponentName);
}

OMX_ERRORTYPE FaultyOMXComponent::EmptyThisBuffer(OMX_BUFFERHEADERTYPE *header)
{
    return keepInput(header);
}

OMX_ERRORTYPE FaultyOMXComponent::FillThisBuffer(OMX_BUFFERHEADERTYPE *header)
{
#ifdef FAULTY_THROWS
    throw std::runtime_error("broken on purpose");
#endif
    // The frame is left as it came: the host must not mistake this for its own picture.
    (void)header;
    return OMX_ErrorNone;
}

} // namespace QvOMX
