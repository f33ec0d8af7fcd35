/*
 * Helpers for files, strings, template bytes and frame numbers that work on their arguments alone;
 * the one thing kept between calls is a constant pair of substitution tables. Both file readers go
 * through readWholeFile, and scrambling and unscrambling run the same loop with opposite tables.
 * Buffers and strings to be changed are edited in place.
 */
#include "engine/AeUtils.h"

#include <array>
#include <cstdio>
#include <cstdlib>

namespace AE_TL {

namespace {

// Encoding table: an affine permutation of the byte values (odd factor, so it is a
// bijection); the decoding table is its inverse.
constexpr unsigned kScrambleFactor = 167u;
constexpr unsigned kScrambleOffset = 89u;

struct ScrambleTables
{
    std::array<unsigned char, 256> encode {};
    std::array<unsigned char, 256> decode {};
    ScrambleTables()
    {
        for (unsigned b = 0; b < 256u; ++b) {
            // Byte 1 gives 167 + 89 = 256, which the mask wraps to 0, so encode[1] is 0 and
            // decode[0] is 1. An even factor would send two bytes to the same code and leave no
            // inverse.
            const unsigned e = (b * kScrambleFactor + kScrambleOffset) & 0xFFu;
            encode[b] = static_cast<unsigned char>(e);
            decode[e] = static_cast<unsigned char>(b);
        }
    }
};

const ScrambleTables &scrambleTables()
{
    // Built on the first call; the language makes other threads wait until that construction is
    // done.
    static const ScrambleTables tables;
    return tables;
}

void substitute(unsigned char *buffer, int64_t length, const std::array<unsigned char, 256> &table)
{
    if (buffer == nullptr) {
        return;
    }
    for (int64_t i = 0; i < length; ++i) {
        buffer[i] = table[buffer[i]];
    }
}

char *readWholeFile(const char *path, int64_t &size)
{
    size = 0;
    if (path == nullptr) {
        return nullptr;
    }
    FILE *file = std::fopen(path, "rb");
    if (file == nullptr) {
        return nullptr;
    }
    char *buffer = nullptr;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        const long length = std::ftell(file);
        if (length >= 0 && std::fseek(file, 0, SEEK_SET) == 0) {
            // The extra byte holds the terminator, so an empty file still gives a valid buffer,
            // with size 0.
            buffer = static_cast<char *>(std::malloc(static_cast<size_t>(length) + 1));
            if (buffer != nullptr) {
                const size_t got = std::fread(buffer, 1, static_cast<size_t>(length), file);
                // Uses the count actually read, so a short read gives a shorter, still terminated
                // text.
                buffer[got] = '\0';
                size = static_cast<int64_t>(got);
            }
        }
    }
    std::fclose(file);
    return buffer;
}

} // namespace

char *readFileText(const char *path)
{
    int64_t size = 0;
    return readWholeFile(path, size);
}

char *readFileData(const char *path, int64_t &size)
{
    return readWholeFile(path, size);
}

bool fileExists(const char *path)
{
    if (path == nullptr) {
        return false;
    }
    FILE *file = std::fopen(path, "rb");
    if (file == nullptr) {
        return false;
    }
    std::fclose(file);
    return true;
}

void ensureTrailingSlash(std::string &path)
{
    if (path.empty() || path.back() == '/' || path.back() == '\\') {
        return;
    }
    path += '/';
}

std::vector<std::string> splitString(const std::string &text, const std::string &delimiters)
{
    std::vector<std::string> tokens;
    // Skipping delimiters before each token drops empty ones: ",a,,b" split at "," gives "a" and
    // "b".
    size_t start = text.find_first_not_of(delimiters);
    while (start != std::string::npos) {
        const size_t end = text.find_first_of(delimiters, start);
        tokens.push_back(text.substr(start, end == std::string::npos ? end : end - start));
        start = end == std::string::npos ? end : text.find_first_not_of(delimiters, end);
    }
    return tokens;
}

void replaceAll(std::string &text, const std::string &from, const std::string &to)
{
    // An empty pattern matches at every position, so the loop below would not end.
    if (from.empty()) {
        return;
    }
    size_t position = text.find(from);
    while (position != std::string::npos) {
        text.replace(position, from.size(), to);
        // Searching on behind the inserted text lets "a" be replaced by "aa" without matching its
        // own output.
        position = text.find(from, position + to.size());
    }
}

void scrambleTemplate(unsigned char *buffer, int64_t length)
{
    substitute(buffer, length, scrambleTables().encode);
}

void unscrambleTemplate(unsigned char *buffer, int64_t length)
{
    substitute(buffer, length, scrambleTables().decode);
}

void stepFrameIndex(int &frame, int frameCount, int playMode, int &nextFrame)
{
    if (frameCount < 1) {
        frame = 0;
        return;
    }
    if (frame < 0) {
        frame = 0;
    }
    const int c = frameCount;
    switch (playMode) {
    case AePlayOnceHoldLast:
        // On the last frame nextFrame is left as it was; a frame past the end is pulled back to
        // the last.
        if (frame >= c) {
            frame = c - 1;
        } else if (frame < c - 1) {
            nextFrame = frame + 1;
        }
        break;
    case AePlayOnceThenFirst:
        if (frame >= c) {
            frame = 0;
        } else {
            // The last frame wraps round: with 4 frames, frame 3 names 0 as its successor.
            nextFrame = (frame + 1) % c;
        }
        break;
    case AePlayPingPong: {
        // k counts the passes, and odd ones run backwards. With 4 frames, 3 shows 3, 4 shows 3
        // again, 7 shows 0 and 8 shows 0, so each end is shown twice.
        const int k = frame / c;
        frame = (k % 2 == 1) ? c * (k + 1) - frame - 1 : frame % c;
        break;
    }
    default:
        frame = frame % c;
        nextFrame = (frame + 1) % c;
        break;
    }
}

} // namespace AE_TL
