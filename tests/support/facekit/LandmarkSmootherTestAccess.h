// A smoothing slot's filters, for the tests of the smoother and of the engine's slots.
#pragma once

#include "LandmarkSmoother.h"

struct LandmarkSmootherTestAccess
{
    static bool groupStarted(const LandmarkSmoother &smoother, int group)
    {
        return smoother.m_started[group];
    }
    static const PointFilter &filter(const LandmarkSmoother &smoother, int index)
    {
        return smoother.m_filters[index];
    }
};
