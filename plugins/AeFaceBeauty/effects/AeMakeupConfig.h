// makeup.json: the makeup items of an effect folder, of a makeup text, or of a makeup file
// the host names.  Read in this one place.
#pragma once

#include <string>
#include <vector>

namespace AE_TL {

struct AeMakeupItemConfig
{
    int blend = 0; // 0 normal, 16 additive, anything else the multiply layer
    std::string image; // "img"
    bool absolute = false; // "absolute" 1: the image name is a full path
    int type = 0; // region: 0 lips, 1 brows, 2 eye shadow, 3 the whole face
    int status = 0; // lips: 2 drawn with the mouth open, 1 closed, otherwise never
    float alpha = 1.0f; // the item's strength
};

// The items of "makeups", in order (keys match without regard to case; a missing key keeps
// its default; an entry that is not an object is skipped).  False, with out emptied, for
// null text or text that is not a JSON object.
bool parseMakeupConfig(const char *text, std::vector<AeMakeupItemConfig> &out);

} // namespace AE_TL
