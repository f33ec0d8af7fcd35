// A component that filters each frame the host pushes through one engine:
// EmptyThisBuffer keeps the input, FillThisBuffer hands the kept input and the output to
// Engine::process(const Frame *, Frame *).  What process answers is not the host's
// concern: a frame it did not filter leaves the output as it was.  Without an engine
// (none could be made) frames pass untouched and FillThisBuffer still succeeds.
#pragma once

#include "NamedOMXComponent.h"

#include <memory>
#include <utility>

namespace QvOMX {

template<typename Component, typename Engine, typename Frame,
         typename EngineHolder = std::unique_ptr<Engine>>
class FrameFilterComponent : public NamedOMXComponent<Component>
{
public:
    FrameFilterComponent(const char *componentName, void *hostContext, void *appPrivate,
                         EngineHolder engine)
        : NamedOMXComponent<Component>(componentName, hostContext, appPrivate)
        , m_engine(std::move(engine))
    { }

    OMX_ERRORTYPE EmptyThisBuffer(OMX_BUFFERHEADERTYPE *header) override
    {
        return this->keepInput(header);
    }

    OMX_ERRORTYPE FillThisBuffer(OMX_BUFFERHEADERTYPE *header) override
    {
        BufferPayload *output = this->payloadOf(header);
        BufferPayload input {};
        if (!output || !this->takeKeptInput(&input))
            return OMX_ErrorUndefined; // nothing to process: the output stays untouched
        if (m_engine)
            m_engine->process(static_cast<const Frame *>(input.data),
                              static_cast<Frame *>(output->data));
        return OMX_ErrorNone;
    }

private:
    EngineHolder m_engine;
};

} // namespace QvOMX
