// beauty.json, the configuration of an effect folder of the teeth and edge effects: the
// picture's landmark layout ("uvpoints") and the names of its pictures.  Read in this one
// place; names that would leave the folder are refused.
#pragma once

#include <string>

namespace AE_TL {

struct AeBeautyConfig
{
    static constexpr int UvNumbers = 150; // 75 (u, v) pairs

    bool hasUvPoints = false;
    float uvPoints[UvNumbers] = {}; // the first 150 numbers, zero-filled
    std::string model; // mask picture, relative to the folder; "" when absent or refused
    std::string mapTeeth; // teeth whitening table, likewise
};

// Reads folder + "beauty.json".  False, with out unchanged, when the file cannot be read
// or is not a JSON object.  Keys match without regard to case; a number's place in
// "uvpoints" that holds something else reads as 0.
bool readBeautyConfig(const std::string &folder, AeBeautyConfig &out);

} // namespace AE_TL
