// The face crop's buffer, for its tests: how much it holds after growing.
#pragma once

#include "FaceCrop.h"

#include <cstddef>

struct FaceCropTestAccess
{
    static size_t capacity(const FaceCrop &crop) { return crop.m_capacity; }
};
