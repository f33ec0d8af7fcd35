/*
 * Reads a beat file as text: the first number becomes the header, and each matching line after it
 * adds one entry to all three lists, which therefore stay equal in length.
 */
#include "timeline/AeBeatFile.h"

#include <cstdio>

namespace AE_TL {

AeBeats readBeatFile(const std::string &path)
{
    AeBeats beats;
    FILE *file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return beats;
    }
    long long header = 0;
    if (std::fscanf(file, "%lld\n", &header) == 1) {
        beats.header = header;
        long long time = 0;
        float value = 0.0f;
        int flag = 0;
        while (std::fscanf(file, "%lld,%f,%d\n", &time, &value, &flag) == 3) {
            beats.times.push_back(time);
            beats.values.push_back(value);
            beats.strong.push_back(flag == 1);
        }
    }
    std::fclose(file);
    return beats;
}

} // namespace AE_TL
