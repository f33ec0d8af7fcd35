// Shader texts of the warp effects, generated from their elements: one statement per
// element and face slot, inside a block that runs only for a face that is present.
#pragma once

#include "effects/AeDistortConfig.h"

#include <string>
#include <vector>

namespace AE_TL {

enum class AeDistortVariant {
    Fragment, // DISTORT: the warp per pixel over the full-screen quad
    Vertex, // DISTORTVERTEX: the warp per grid vertex
    VertexOval, // FACEDISTORTMUL: per grid vertex, with the oval and the debug tint
};

// Entries of each slot's "uRad" and "uPts" arrays.
int distortArrayEntries(AeDistortVariant variant);

struct AeDistortShaderTexts
{
    std::string vertex;
    std::string fragment;
};

// Texts for faceSlots slots (1 to 4) over the elements.  Elements past the arrays are
// never indexed; a method without a function in the variant writes nothing, and an oval
// is written only for a method-3 element followed by a method-4 element.
AeDistortShaderTexts buildDistortShaders(AeDistortVariant variant,
                                         const std::vector<AeDistortElement> &elements,
                                         int faceSlots);

} // namespace AE_TL
