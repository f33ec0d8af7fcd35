#pragma once

#include "roomcore/roomcore_global.h"

#include <QString>

// What the engine reads of a sound file before it mixes it: its length.  The one place
// that parses the bytes of a file handed to the audio mixing.
namespace RtcAudioFile {

enum class Result {
    Ok,
    // no such file, or it cannot be opened
    CannotOpen,
    // a WAV file whose header is broken, or an MP3 file without a layer III frame
    BadFormat,
    // another kind of file: its length is not read here
    UnknownLength,
};

// The length of the file in milliseconds (0 unless Ok).  WAV files (RIFF "WAVE" with a
// "fmt " and a "data" chunk) are measured from their header; MP3 files (MPEG-1, 2 or 2.5
// layer III, after an ID3v2 tag) from the frame count of their Xing/Info or VBRI header,
// else from the first frame's bit rate; every other kind (AAC, WMA, M4A, 3GP) answers
// UnknownLength when it can be opened.
ROOMCORE_EXPORT Result readDurationMs(const QString &path, qint64 &durationMs);

} // namespace RtcAudioFile
