// Where the face detector's candidate boxes come from.
#pragma once

#include "FaceGeometry.h"

#include <cstdint>
#include <vector>

namespace qv_faceenhance {

class FaceFinder
{
public:
    virtual ~FaceFinder() = default;

    // Reads the models; false when they cannot be read (one console line says which), and
    // then no face is ever found.
    virtual bool load() = 0;
    // Faces in pixels of the width x height luma plane, whose rows lie stride bytes apart.
    virtual std::vector<FaceBox> find(const uint8_t *luma, int width, int height, int stride) = 0;
};

} // namespace qv_faceenhance
