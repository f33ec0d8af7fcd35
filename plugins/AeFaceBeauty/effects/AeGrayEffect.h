// Grey (row GRAY): every pixel replaced by its luma, alpha kept.
#pragma once

#include "engine/AeBaseEffectGL.h"

namespace AE_TL {

class AeGrayEffect : public AeBaseEffectGL
{
public:
    explicit AeGrayEffect(const std::string &effectId);
};

} // namespace AE_TL
