// Channel swap (row BGRA): the input with red and blue exchanged.  The timeline's output
// pass uses it to hand BGRA pictures to the host.
#pragma once

#include "engine/AeBaseEffectGL.h"

namespace AE_TL {

class AeBGRAEffect : public AeBaseEffectGL
{
public:
    explicit AeBGRAEffect(const std::string &effectId);
};

} // namespace AE_TL
