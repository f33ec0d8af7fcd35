#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The face kit's model bundle: a 32-byte magic field ("QVFACEKIT" and a zero byte), 32
// reserved bytes, then the detector model and the alignment model, each after its size
// (little-endian u32).  Parsed in this one place; the models are views into the caller's
// bytes, which must outlive the bundle.
class FaceKitBundle
{
public:
    enum Result : int {
        Ok = 0,
        OutOfMemory = 2,
        BadBundle = 4, // wrong magic, or a header or model running past the end
        CannotOpen = 8,
    };
    static constexpr size_t MagicFieldSize = 32;
    static constexpr size_t ReservedSize = 32;
    static constexpr size_t DetectorSizeOffset = MagicFieldSize + ReservedSize;

    // Ok, or BadBundle with the bundle left empty.  Nothing outside [data, data + size) is
    // read, whatever sizes the bundle declares.
    int parse(const void *data, size_t size);
    void clear();

    const uint8_t *detectorModel() const { return m_detector; }
    uint32_t detectorSize() const { return m_detectorSize; }
    const uint8_t *alignmentModel() const { return m_alignment; }
    uint32_t alignmentSize() const { return m_alignmentSize; }
    const uint8_t *reserved() const { return m_reserved; }

    // Reads a whole file: Ok, CannotOpen, or OutOfMemory when it does not fit in memory.
    static int readFile(const char *path, std::vector<uint8_t> *bytes);

private:
    uint8_t m_reserved[ReservedSize] = {};
    const uint8_t *m_detector = nullptr;
    uint32_t m_detectorSize = 0;
    const uint8_t *m_alignment = nullptr;
    uint32_t m_alignmentSize = 0;
};
