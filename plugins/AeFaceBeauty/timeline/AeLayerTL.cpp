/*
 * Overrides AeLayer so that a layer walk passes through it without any GL work.
 */
#include "timeline/AeLayerTL.h"

namespace AE_TL {

AeLayerTL::AeLayerTL(AeTimelineInfo *info, AeTimeline *timeline)
    : AeLayer(info, timeline)
{ }

bool AeLayerTL::IsActiveAt(int) const
{
    return true;
}

int AeLayerTL::Render(int, int, int, bool, float)
{
    return -1;
}

} // namespace AE_TL
