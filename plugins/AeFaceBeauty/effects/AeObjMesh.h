// The part of the Wavefront OBJ format the 3D model effect reads, turned into flat
// triangle lists.  The one place where OBJ text is parsed.
//
// The text is a stream of whitespace-separated words of at most 127 characters (longer
// ones are dropped); "v" takes the next three words as a position, "vt" the next two as a
// texture coordinate, "f" the next groups of slash-joined indices; every other word is
// passed over, so the rest of its line is read word by word too.  Indices count from 1.
#pragma once

#include <vector>

namespace AE_TL {

constexpr int kAeObjMaxWordBytes = 127;

struct AeObjMesh
{
    // Nine floats per triangle: three vertices x, y, z.
    std::vector<float> positions;
    // Six floats per triangle (models only): three pairs u, 1 - v.
    std::vector<float> texCoords;
    // Faces left out because they named an index outside the lists.
    int skippedFaces = 0;

    int TriangleCount() const { return static_cast<int>(positions.size() / 9); }
};

// A model file: faces of three groups "v/t/n" give one triangle, faces of four give the
// triangles (1, 3, 4) and (1, 2, 3).  A texture index left out ("v//n", "v") reads the
// coordinate (0, 0); a vertex index that is missing, 0, negative or past the list, and a
// written texture index out of the list, leave the face out with a log line naming `name`.
AeObjMesh parseObjModel(const char *text, const char *name);
// An occluder file: faces of three groups "v//n" (only the vertex index counts), one
// triangle each; no texture coordinates.  Faces out of the list as above.
AeObjMesh parseObjOccluder(const char *text, const char *name);

} // namespace AE_TL
