// The face pose matrices that 3D effects draw through: process-wide, guarded by
// "PoseMutex", identity at load (nothing in the engine changes them yet).
#pragma once

#include "engine/AeMatrix.h"

namespace AE_TL {

// Copies the model-view and/or the projection matrix; a null target is skipped.
void getFacePoseMatrices(AeMatrix4 *modelView, AeMatrix4 *projection);

} // namespace AE_TL
