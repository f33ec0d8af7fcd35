/*
 * Works out how long a sound file plays from its headers, without decoding any audio.
 * readDurationMs looks at the first 12 bytes: a RIFF WAVE file has its chunks walked up to the
 * data chunk, whatever its name says, and otherwise the file name's ending decides. Only names
 * ending in .mp3 go on to readMp3DurationMs, which rewinds the same open file and searches for a
 * frame header. Broken files leave through refuse, which logs the reason.
 */
#include "rtcaudiofile.h"

#include <QDebug>
#include <QFile>
#include <QtEndian>

namespace RtcAudioFile {

namespace {

constexpr int kChunkHeaderBytes = 8;
constexpr quint32 kMinFormatBytes = 16;

// The bytes need no alignment, but the caller must have made sure that four of them are there.
quint32 le32(const char *bytes)
{
    return qFromLittleEndian<quint32>(reinterpret_cast<const uchar *>(bytes));
}

quint16 le16(const char *bytes)
{
    return qFromLittleEndian<quint16>(reinterpret_cast<const uchar *>(bytes));
}

Result refuse(const QString &path, const char *reason)
{
    qWarning().noquote() << "audio file" << path << "refused:" << reason;
    return Result::BadFormat;
}

quint32 be32(const char *bytes)
{
    return qFromBigEndian<quint32>(reinterpret_cast<const uchar *>(bytes));
}

// MPEG audio layer III: what one frame header tells.
struct Mp3Frame
{
    int bitrateKbps = 0;
    int sampleRateHz = 0;
    int samplesPerFrame = 0;
    int sideInfoBytes = 0;
};

bool readMp3Header(const uchar *h, Mp3Frame &frame)
{
    static const int kBitratesV1[16]
        = { 0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0 };
    static const int kBitratesV2[16]
        = { 0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0 };
    static const int kRates[3] = { 44100, 48000, 32000 };
    if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0)
        return false;
    const int version = (h[1] >> 3) & 3; // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
    const int layer = (h[1] >> 1) & 3; // 1 layer III
    const int bitrateIndex = h[2] >> 4;
    const int rateIndex = (h[2] >> 2) & 3;
    // Bit rate indexes 0 and 15 have no rate in the tables, and a zero would later be divided by;
    // rate index 3 would read past kRates.
    if (version == 1 || layer != 1 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
        return false;
    const bool v1 = version == 3;
    const bool mono = (h[3] >> 6) == 3;
    frame.bitrateKbps = v1 ? kBitratesV1[bitrateIndex] : kBitratesV2[bitrateIndex];
    // MPEG-2 halves the MPEG-1 rate and MPEG-2.5 quarters it: index 0 gives 44100, 22050 or 11025
    // Hz.
    frame.sampleRateHz = kRates[rateIndex] >> (v1 ? 0 : version == 2 ? 1 : 2);
    frame.samplesPerFrame = v1 ? 1152 : 576;
    frame.sideInfoBytes = v1 ? (mono ? 17 : 32) : (mono ? 9 : 17);
    return true;
}

// The length of an MP3 file: from the frame count of a Xing/Info or VBRI header when the
// first frame carries one, else from the first frame's bit rate (a constant rate).
Result readMp3DurationMs(const QString &path, QFile &file, qint64 &durationMs)
{
    constexpr int kId3HeaderBytes = 10;
    constexpr int kSearchBytes = 64 * 1024;
    qint64 start = 0;
    file.seek(0);
    const QByteArray id3 = file.read(kId3HeaderBytes);
    if (id3.size() == kId3HeaderBytes && id3.startsWith("ID3")) {
        const auto *b = reinterpret_cast<const uchar *>(id3.constData());
        // The tag size has seven bits to a byte: bytes 0, 0, 2, 1 mean 2 * 128 + 1 = 257, so the
        // audio starts at 267. The flag 0x10 announces a footer of ten more bytes, which the size
        // leaves out.
        const qint64 size = (qint64(b[6] & 0x7F) << 21) | ((b[7] & 0x7F) << 14)
            | ((b[8] & 0x7F) << 7) | (b[9] & 0x7F);
        start = kId3HeaderBytes + size + ((b[5] & 0x10) ? kId3HeaderBytes : 0);
    }
    file.seek(start);
    const QByteArray head = file.read(kSearchBytes);
    const auto *bytes = reinterpret_cast<const uchar *>(head.constData());
    Mp3Frame frame;
    int at = 0;
    // Moves on byte by byte, as padding may follow the tag. The first four bytes that read as a
    // valid header are taken as the frame, and only within the 64 KiB read.
    while (at + 4 <= head.size() && !readMp3Header(bytes + at, frame))
        ++at;
    if (at + 4 > head.size())
        return refuse(path, "no MPEG audio layer III frame");
    qint64 frames = 0;
    // A Xing or Info header follows the side information, so its place depends on version and
    // channels: 36 bytes into an MPEG-1 stereo frame. Bit 0 of its flags says that the frame count
    // is present. VBRI sits at a fixed 36 bytes.
    const int xing = at + 4 + frame.sideInfoBytes;
    const int vbri = at + 4 + 32;
    if (xing + 12 <= head.size() && (head.mid(xing, 4) == "Xing" || head.mid(xing, 4) == "Info")
        && (be32(head.constData() + xing + 4) & 1))
        frames = be32(head.constData() + xing + 8);
    else if (vbri + 18 <= head.size() && head.mid(vbri, 4) == "VBRI")
        frames = be32(head.constData() + vbri + 14);
    if (frames > 0) {
        // 1000 frames of 1152 samples at 44100 Hz give 26122 ms.
        durationMs = frames * frame.samplesPerFrame * 1000 / frame.sampleRateHz;
        return Result::Ok;
    }
    qint64 audioBytes = file.size() - start - at;
    // An ID3v1 tag fills the last 128 bytes and is not sound.
    if (file.size() >= 128 && file.seek(file.size() - 128) && file.read(3) == "TAG")
        audioBytes -= 128;
    // Bits divided by kilobits per second are milliseconds: 1600000 bytes at 128 kbps last 100000
    // ms.
    durationMs = qMax<qint64>(0, audioBytes) * 8 / frame.bitrateKbps;
    return Result::Ok;
}

} // namespace

Result readDurationMs(const QString &path, qint64 &durationMs)
{
    // Cleared first, so that each return other than Ok leaves 0.
    durationMs = 0;
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return Result::CannotOpen;
    const QByteArray riff = file.read(12);
    if (riff.size() < 12 || !riff.startsWith("RIFF") || riff.mid(8, 4) != "WAVE") {
        // Only a file that calls itself WAV or MP3 (by its name) is held to that format.
        if (path.endsWith(QLatin1String(".wav"), Qt::CaseInsensitive))
            return refuse(path, "no RIFF WAVE header");
        if (path.endsWith(QLatin1String(".mp3"), Qt::CaseInsensitive))
            return readMp3DurationMs(path, file, durationMs);
        return Result::UnknownLength;
    }
    quint32 byteRate = 0;
    while (!file.atEnd()) {
        const QByteArray header = file.read(kChunkHeaderBytes);
        if (header.size() < kChunkHeaderBytes)
            break;
        const quint32 size = le32(header.constData() + 4);
        if (header.startsWith("fmt ")) {
            if (size < kMinFormatBytes)
                return refuse(path, "short fmt chunk");
            // Checked before reading, so a false size cannot ask for a buffer larger than the
            // file.
            if (qint64(size) > file.size() - file.pos())
                return refuse(path, "fmt chunk past the end of the file");
            const QByteArray format = file.read(size);
            if (format.size() < int(kMinFormatBytes))
                return refuse(path, "truncated fmt chunk");
            const quint16 channels = le16(format.constData() + 2);
            const quint32 sampleRate = le32(format.constData() + 4);
            byteRate = le32(format.constData() + 8);
            const quint16 blockAlign = le16(format.constData() + 12);
            // The byte rate must be the sample rate times the block size, as in PCM: 44100 * 4 =
            // 176400. Refusing zero here also protects the division below, where a byteRate of 0
            // means that no fmt chunk came yet.
            if (channels == 0 || sampleRate == 0 || byteRate == 0 || blockAlign == 0
                || byteRate != sampleRate * blockAlign)
                return refuse(path, "inconsistent fmt chunk");
            // RIFF chunks start on even offsets; an odd size is followed by a padding byte that it
            // does not count.
            if (size % 2)
                file.skip(1);
        } else if (header.startsWith("data")) {
            if (byteRate == 0)
                return refuse(path, "data before fmt");
            // A writer that never came back to fill the size in leaves it too large: the
            // bytes that are there count.
            const qint64 available = file.size() - file.pos();
            // With a stated size of 4294967295 but 176400 bytes left, at 88200 bytes a second, the
            // answer is 2000 ms.
            const qint64 bytes = qMin<qint64>(size, available);
            durationMs = bytes * 1000 / byteRate;
            return Result::Ok;
        } else {
            // Other chunks are passed over with their padding: a size of 5 skips 6 bytes.
            if (!file.skip(qint64(size) + (size % 2)))
                break;
        }
    }
    return refuse(path, "no data chunk");
}

} // namespace RtcAudioFile
