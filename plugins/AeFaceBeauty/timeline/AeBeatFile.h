// The beat file of a template: a first line with the total length in milliseconds, then
// one "time,value,flag" line per beat (flag 1 = strong beat).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace AE_TL {

struct AeBeats
{
    int64_t header = 0;
    std::vector<int64_t> times;
    std::vector<float> values;
    std::vector<bool> strong;
};

// Reads until the file ends or a line does not match; an unreadable file gives no beats
// and header 0.
AeBeats readBeatFile(const std::string &path);

} // namespace AE_TL
