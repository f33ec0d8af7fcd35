#pragma once

#include "FaceKitTypes.h"
#include "KitImage.h"

#include <cstdint>
#include <functional>
#include <memory>

// The engine's view of its landmark stage: loads the alignment model and places the 106
// landmarks and the three states of one face box.
class FaceKitAligner
{
public:
    virtual ~FaceKitAligner() = default;

    // 0; 2 when the model or its container is refused; 1 without an input tensor.
    virtual int load(const void *model, unsigned size) = 0;
    // Exactly one of image and texture.  Writes 106 (x, y) landmarks in frame pixels and
    // three states, and the crop size the landmarks are relative to; 0 or a failure code
    // (the face then keeps its landmark and state slots as they were).
    virtual int alignFace(const KitImage *image, const KitTexture *texture, int orientation,
                          const KitBox &box, int32_t *landmarks, int *cropWidth, int *cropHeight,
                          uint8_t *states)
        = 0;
    virtual void release() = 0;
};

using FaceKitAlignerFactory = std::function<std::unique_ptr<FaceKitAligner>()>;
