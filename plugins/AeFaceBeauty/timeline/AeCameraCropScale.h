// The process-wide camera crop scale: how far the camera picture is enlarged on each axis
// so that the crop fills it, and the crop length.  Written when a timeline's camera or
// crop size changes; read by the camera assets of every timeline.
#pragma once

namespace AE_TL {

struct AeCameraCropScale
{
    float x = 1.0f;
    float y = 1.0f;
    float length = 640.0f;
};

void setCameraCropScale(const AeCameraCropScale &scale);
AeCameraCropScale cameraCropScale();

} // namespace AE_TL
