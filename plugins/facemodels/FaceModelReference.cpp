/*
 * Recognises and unpacks a byte record that names model files by path. looksLikeReference()
 * compares only the magic; parse() starts with that test and then walks the record from front to
 * back, checking that bytes are there before it reads them.
 */
#include "FaceModelReference.h"

#include <cstring>

namespace {

const char kMagic[FaceModelReference::MagicSize]
    = { 'Q', 'V', 'M', 'O', 'D', 'E', 'L', 'R', 'E', 'F', '\0' };

// Paths each kind takes: at least, at most.
bool pathCountFits(FaceModelReference::Kind kind, size_t count)
{
    switch (kind) {
    case FaceModelReference::Kind::FaceCascades:
        return count == 1 || count == 2;
    case FaceModelReference::Kind::LandmarkPredictor:
        return count == 1;
    }
    return false;
}

} // namespace

bool FaceModelReference::looksLikeReference(const void *data, size_t size)
{
    return data && size >= MagicSize && std::memcmp(data, kMagic, MagicSize) == 0;
}

bool FaceModelReference::parse(const void *data, size_t size, std::string *error)
{
    m_paths.clear();
    // Drops the paths gathered so far, so a failure leaves no partial list. The kind may already
    // have changed by then and counts only after a true return.
    const auto fail = [&](const char *reason) {
        m_paths.clear();
        if (error)
            *error = reason;
        return false;
    };
    if (!looksLikeReference(data, size))
        return fail("not a model reference");
    const auto *bytes = static_cast<const uint8_t *>(data);
    // From here on at never passes size, so size - at cannot wrap around. A reference with one
    // 5-byte path is 11 + 2 + 2 + 5 = 20 bytes long.
    size_t at = MagicSize;
    if (size - at < 2)
        return fail("the kind and path count are missing");
    const uint8_t kind = bytes[at++];
    const uint8_t count = bytes[at++];
    if (kind != uint8_t(Kind::FaceCascades) && kind != uint8_t(Kind::LandmarkPredictor))
        return fail("unknown model kind");
    m_kind = Kind(kind);
    if (!pathCountFits(m_kind, count))
        return fail("wrong number of paths for the kind");
    for (uint8_t i = 0; i < count; ++i) {
        if (size - at < 2)
            return fail("a path length runs past the end");
        // The low byte comes first: bytes 5 and 1 give 5 + 256 = 261.
        const size_t length = size_t(bytes[at]) | size_t(bytes[at + 1]) << 8;
        at += 2;
        if (length == 0 || length > MaxPathBytes)
            return fail("a path is empty or too long");
        if (length > size - at)
            return fail("a path runs past the end");
        const char *path = reinterpret_cast<const char *>(bytes + at);
        // Code that takes the path as a C string would stop at such a byte and open a different
        // file.
        if (std::memchr(path, '\0', length))
            return fail("a path holds a zero byte");
        m_paths.emplace_back(path, length);
        at += length;
    }
    if (at != size)
        return fail("bytes follow the last path");
    return true;
}
