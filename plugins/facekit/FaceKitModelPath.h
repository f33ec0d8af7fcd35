#pragma once

#include <cstddef>

// The model-bundle path a face component keeps for re-creating its engine: room for 511
// bytes and a NUL.  A longer path is refused whole, never cut, and leaves the stored path
// as it was.
class FaceKitModelPath
{
public:
    static constexpr size_t Capacity = 512;
    static constexpr int Refused = int(0x80001001u);

    // 0, or Refused for a null or too long path.
    int set(const char *path);
    const char *path() const { return m_path; }
    bool isEmpty() const { return m_path[0] == '\0'; }

private:
    char m_path[Capacity] = {};
};
