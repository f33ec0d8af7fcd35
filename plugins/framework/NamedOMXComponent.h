// The name check every component makes: the name the host created it under must be the
// component's own, Component::kComponentName, to the last character.
#pragma once

#include "OMXComponentBase.h"

namespace QvOMX {

template<typename Component>
class NamedOMXComponent : public OMXComponentBase
{
public:
    using OMXComponentBase::OMXComponentBase;

    OMX_ERRORTYPE checkComponentName() override
    {
        return compareComponentName(Component::kComponentName);
    }
};

} // namespace QvOMX
