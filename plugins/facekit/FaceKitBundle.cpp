#include "FaceKitBundle.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace {

const char kMagic[10] = { 'Q', 'V', 'F', 'A', 'C', 'E', 'K', 'I', 'T', '\0' };

uint32_t readU32(const uint8_t *p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

} // namespace

void FaceKitBundle::clear()
{
    std::memset(m_reserved, 0, sizeof m_reserved);
    m_detector = nullptr;
    m_detectorSize = 0;
    m_alignment = nullptr;
    m_alignmentSize = 0;
}

int FaceKitBundle::parse(const void *data, size_t size)
{
    clear();
    const auto *bytes = static_cast<const uint8_t *>(data);
    if (!bytes || size < DetectorSizeOffset + 4 || std::memcmp(bytes, kMagic, sizeof kMagic) != 0)
        return BadBundle;
    // Every size is checked against what is left, so no declared size moves a read past
    // the end (nor wraps around).
    size_t offset = DetectorSizeOffset;
    const uint32_t detectorSize = readU32(bytes + offset);
    offset += 4;
    if (detectorSize > size - offset || size - offset - detectorSize < 4)
        return BadBundle;
    const uint8_t *detector = bytes + offset;
    offset += detectorSize;
    const uint32_t alignmentSize = readU32(bytes + offset);
    offset += 4;
    if (alignmentSize > size - offset)
        return BadBundle;
    std::memcpy(m_reserved, bytes + MagicFieldSize, ReservedSize);
    m_detector = detector;
    m_detectorSize = detectorSize;
    m_alignment = bytes + offset;
    m_alignmentSize = alignmentSize;
    return Ok;
}

int FaceKitBundle::readFile(const char *path, std::vector<uint8_t> *bytes)
{
    bytes->clear();
    FILE *file = path ? std::fopen(path, "rb") : nullptr;
    if (!file)
        return CannotOpen;
    // Read to the end rather than trusting a size from seeking: a folder opens, but
    // reports a size of no meaning and cannot be read.
    int result = Ok;
    uint8_t chunk[64 * 1024];
    try {
        size_t got = 0;
        while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
            bytes->insert(bytes->end(), chunk, chunk + got);
        if (std::ferror(file))
            result = CannotOpen;
    } catch (const std::bad_alloc &) {
        result = OutOfMemory;
    }
    std::fclose(file);
    if (result != Ok)
        std::vector<uint8_t>().swap(*bytes);
    return result;
}
