// What a warp effect's distort.json says: the warp elements anchored on face points and
// the named parameters that scale groups of them.  Read here and nowhere else.
#pragma once

#include <string>
#include <vector>

namespace AE_TL {

// One warp element.  Integer keys default to 0, float keys to 0.0.
struct AeDistortElement
{
    enum Method : int {
        Stretch = 0,
        Dilation = 1,
        Erosion = 2,
        OvalFirst = 3, // the first two points of an oval (FACEDISTORTMUL only)
        OvalSecond = 4, // its last two points and its intensity
    };

    int from = 0; // anchor point (the centre)
    int to = 0; // target point (stretch, oval)
    int method = Stretch;
    int calcType = 0; // 1: the parameter value is signed around 0.5
    int radType = 0; // radius base: 1 eye distance, 2 mouth width, other 1.0
    int pointType = 0; // FACEDISTORTMUL: 1 takes from and to from the extra points
    float radScale = 0.0f;
    float dirScale = 0.0f; // direction length (stretch) or degree
    float offsetX = 0.0f; // centre shift along the eye line
    float offsetY = 0.0f; // centre shift along the nose line
    float factor = 0.0f; // current parameter value, copied in every frame
    float debug = 0.0f; // FACEDISTORTMUL: the debug tint switch
};

// A named parameter: one float property that drives the listed elements.
struct AeDistortParam
{
    std::string name;
    std::vector<int> idxs;
};

struct AeDistortConfig
{
    // Records the table holds; the shader arrays may hold fewer (see Read).
    static constexpr int kMaxElements = 32;
    static constexpr int kMaxParams = 32;

    std::string name;
    int factor = 0; // greater than 0 switches on the parameter scaling
    std::vector<AeDistortParam> params;
    std::vector<AeDistortElement> elements;

    // Reads a distort.json text into this configuration: "name" and "factor" always, the
    // parameter list only when "params" is present, the elements only when "elements" is.
    // Elements past arrayEntries (what the effect's uniform arrays hold) and parameters
    // past kMaxParams are dropped with a log line.  False, nothing changed, when the text
    // is not a JSON object.  paramsRead tells whether the parameter list was replaced.
    bool Read(const char *text, int arrayEntries, bool &paramsRead);
};

} // namespace AE_TL
