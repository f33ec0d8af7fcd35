// Stateless helpers of the engine: whole-file reads, path and text functions, the byte
// substitution of stored templates and the folding of animation frame numbers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace AE_TL {

// Whole file plus a terminating NUL in a buffer of the C heap (release with free);
// null when the file cannot be opened or the buffer cannot be had.
char *readFileText(const char *path);
// The same buffer; size receives the file's byte count (0 first, and on failure).
char *readFileData(const char *path, int64_t &size);
bool fileExists(const char *path);
// Appends "/" unless the path is empty or already ends in "/" or "\".
void ensureTrailingSlash(std::string &path);

// Maximal runs of characters outside the delimiter set, in order; never empty tokens.
std::vector<std::string> splitString(const std::string &text, const std::string &delimiters);
// Replaces every occurrence left to right, continuing after the inserted text.
void replaceAll(std::string &text, const std::string &from, const std::string &to);

// Byte substitution of stored templates: scramble then unscramble gives the input back.
void scrambleTemplate(unsigned char *buffer, int64_t length);
void unscrambleTemplate(unsigned char *buffer, int64_t length);

enum AeFramePlayMode : int {
    AePlayLoop = 0, // also every value without a meaning of its own
    AePlayOnceHoldLast = 1,
    AePlayOnceThenFirst = 2,
    AePlayPingPong = 3,
};

// Folds a running frame number into the frame to show.  nextFrame is written only where
// the mode defines a successor.  A frame count below 1 shows frame 0 and leaves nextFrame;
// negative frame numbers count as 0.
void stepFrameIndex(int &frame, int frameCount, int playMode, int &nextFrame);

} // namespace AE_TL
