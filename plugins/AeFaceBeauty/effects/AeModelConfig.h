// What an effect folder's "model.json" says for the 3D model effect: the models (OBJ mesh,
// picture, external texture, depth test), the single-face and show-input switches and the
// occluder mesh.  The one place where that file is read; every name it gives is joined to
// the folder and refused when it would leave it.
#pragma once

#include <string>
#include <vector>

namespace AE_TL {

// External textures have one slot per model index below this.
constexpr int kAeModelSlots = 10;

struct AeModelEntry
{
    std::string mesh; // the OBJ file's path; "" when its name was refused
    std::string picture; // "diffusetex": the picture's path; "" when none or refused
    bool external = false; // "istex" 1: drawn with the texture of its int property
    int slot = -1; // its external-texture slot (its index), -1 for none
    bool depthTest = true; // "depth" 1 or absent
};

struct AeModelConfig
{
    std::vector<AeModelEntry> models;
    bool oneFace = false; // "oneface" 1
    int showInput = 1; // "showtex"
    bool hasOccluder = false;
    std::string occluder; // its OBJ file's path; "" when refused
};

// False (config untouched) when the text is not a JSON object.  Entries of "models" that
// are not objects or have no "model" text are skipped with a log line; an external entry
// at index kAeModelSlots or above gets no slot and is logged.
bool parseModelConfig(const char *text, const std::string &folder, AeModelConfig &config);

} // namespace AE_TL
