// A model that a package installs as a file, named in a model bundle where the bytes of a
// network would stand: the magic "QVMODELREF" and a zero byte, the kind (u8), the number
// of paths (u8), then each path after its length in bytes (u16, little-endian), without a
// terminating zero.  Parsed in this one place; anything else is refused with a reason.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class FaceModelReference
{
public:
    enum class Kind : uint8_t {
        // A frontal-face cascade, then optionally a profile-face cascade (OpenCV's XML).
        FaceCascades = 1,
        // One 68-point shape predictor (dlib's serialised format).
        LandmarkPredictor = 2,
    };
    static constexpr size_t MagicSize = 11;
    static constexpr size_t MaxPathBytes = 4096;

    // Whether the bytes start like a reference (and so are no network of our engine).
    static bool looksLikeReference(const void *data, size_t size);

    // True with the kind and paths; false with the reason, the reference left empty.
    bool parse(const void *data, size_t size, std::string *error);

    Kind kind() const { return m_kind; }
    const std::vector<std::string> &paths() const { return m_paths; }

private:
    Kind m_kind = Kind::FaceCascades;
    std::vector<std::string> m_paths;
};
