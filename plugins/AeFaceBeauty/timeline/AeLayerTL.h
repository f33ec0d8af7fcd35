// The lyrics layer: stands for the lyrics timeline inside a layer walk.  It is always
// active and draws nothing.
#pragma once

#include "timeline/AeLayer.h"

namespace AE_TL {

class AeLayerTL : public AeLayer
{
public:
    AeLayerTL(AeTimelineInfo *info, AeTimeline *timeline);

    bool IsActiveAt(int frame) const override;
    int Render(int frame, int width, int height, bool seek, float frameDuration) override;
};

} // namespace AE_TL
