// What an effect folder's "config.json" says for the custom shader effect: the shader
// pair and the named parameters ("params").  The one place where that file is read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace AE_TL {

// Parameter types ("ty") with a meaning; any other keeps a parameter without value or
// uniform.
enum AeShaderParamType : int {
    AeParamFloat = 1,
    AeParamVec2 = 2,
    AeParamVec3 = 3,
    AeParamVec4 = 4,
    AeParamPicture = 7,
    AeParamInteger = 8, // "uTime": the effect time in ms, -1 the engine clock
    AeParamSpectrum = 9,
    AeParamCubeMap = 10,
    AeParamSpectrogram = 11,
    AeParamDecay = 12, // the spectrum's decay rate
};

struct AeShaderParamConfig
{
    std::string name; // "nm": the uniform
    int type = 0; // "ty"
    float numbers[4] = { 0.0f, 0.0f, 0.0f, 0.0f }; // types 1 to 4 and 12 (12: -1 by default)
    int64_t integer = 0; // types 8, 9 and 11
    std::string file; // type 7: the picture; type 10: the cube faces' prefix (folder-relative)
    std::string extension = "jpg"; // type 10: "ext"
};

struct AeCustomerConfig
{
    bool hasVertex = false;
    std::string vertex;
    bool hasFragment = false;
    std::string fragment;
    bool hasParams = false; // "params" present: it replaces the parameter list
    std::vector<AeShaderParamConfig> params;
};

// False (config untouched) when the text is not a JSON object.  A parameter that is not an
// object or has no "nm" text is skipped with a log line naming its position.
bool parseCustomerConfig(const char *text, AeCustomerConfig &config);

} // namespace AE_TL
