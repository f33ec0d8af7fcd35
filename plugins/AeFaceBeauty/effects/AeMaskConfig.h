// mask.json, the configuration of a face-mask or face cut-out folder: the pictures (stills
// or numbered sequences), the texture layout and, for the masks over the cut-out mesh,
// their own triangle list.  Read in this one place; a file that would make GL read past a
// buffer, or a picture named outside the folder, is refused here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace AE_TL {

struct AeMaskSequenceConfig
{
    std::string name; // "p": a still picture, or the folder of a sequence
    std::string extension; // "ext": of the sequence's frames, without the dot
    int frames = 0; // "s": 0 or less for a still picture
    float frameMs = 1000.0f / 24.0f; // 1000 / ("timescale" x 24)
};

enum class AeMaskMesh {
    Contour, // the 55-vertex contour mesh: "uvpoints" are the picture's 75 landmarks
    Cutout, // the 219-point cut-out mesh: "uvpoints" and "idx" are its layout and triangles
};

struct AeMaskConfig
{
    static constexpr int MaxPictures = 10;

    std::vector<float> uvPoints; // Contour: 150 numbers; Cutout: two per mesh point
    std::vector<uint16_t> indices; // Cutout: whole triangles over the mesh points
    std::vector<AeMaskSequenceConfig> pictures; // at most MaxPictures
};

// Reads folder + "mask.json" for a mask over the given mesh.  False (logged), with out
// unchanged, when the file cannot be read or is not a JSON object, and when it would
// draw past the mesh: "uvpoints" with fewer numbers than the mesh needs, or "idx" naming
// a point the mesh does not have.  A picture whose name leaves the folder is dropped
// with a log line.
bool readMaskConfig(const std::string &folder, AeMaskMesh mesh, AeMaskConfig &out);

// The file of a picture: the still itself, or frame k of a sequence (name/kkk.ext), under
// the folder; "" when the name leaves it.
std::string maskPicturePath(const std::string &folder, const AeMaskSequenceConfig &picture,
                            int frame);

} // namespace AE_TL
