// The beauty component's parameter commands and the operand records they point to.
#pragma once

#include <cstdint>

namespace QvOMX {

enum BeautyParamKind : int32_t {
    BeautyParamTemplate = 0,
    BeautyParamStyleTemplate = 1,
    BeautyParamCameraEffectTemplate = 2,
    BeautyParamFilterTemplate = 3,
    BeautyParamProperty = 4,
    BeautyParamFilterRatio = 5,
    BeautyParamFaceInfo = 6,
};

// Kinds 0 to 3: a template folder and the description file inside it (both may be null
// for kinds 1 to 3, which then only empty their slot).
struct BeautyTemplateOperand
{
    const char *root;
    const char *text;
};

// Kind 4: an API property index and its value (GetParameter writes the default).
struct BeautyPropertyOperand
{
    int32_t index;
    float value;
};

// Kind 5.
struct BeautyFilterRatioOperand
{
    float ratio;
};

// Kind 6: a face-information block (AeFaceDetectInfo).
struct BeautyFaceInfoOperand
{
    unsigned char *block;
};

} // namespace QvOMX
