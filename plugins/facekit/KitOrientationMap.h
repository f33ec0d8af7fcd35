#pragma once

#include "FaceKitTypes.h"

#include <cstdint>

// Maps the kit's results between the analysed frame and the caller's orientation (codes of
// KitOrientation; any other code leaves everything unchanged).  W and H are the frame's
// width and height.
namespace KitOrientationMap {

void mapPoint(int orientation, int width, int height, int32_t &x, int32_t &y);
// Maps both corners and stores the smaller x as left and the smaller y as top.
void mapBox(int orientation, int width, int height, KitBox &box);
// angles: [0] yaw, [1] roll, [2] pitch in degrees.
void mapAngles(int orientation, float *angles);

} // namespace KitOrientationMap
