#include "FaceKitModelPath.h"

#include <cstring>

int FaceKitModelPath::set(const char *path)
{
    if (!path)
        return Refused;
    // Looks no further than the buffer holds: a path without a NUL in reach is too long.
    const size_t length = strnlen(path, Capacity);
    if (length == Capacity)
        return Refused;
    std::memset(m_path, 0, sizeof m_path);
    std::memcpy(m_path, path, length);
    return 0;
}
