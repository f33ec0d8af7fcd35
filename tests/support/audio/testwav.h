#pragma once

// Writes small sound files for tests, made at test time: a PCM WAV of a given length
// (a quiet 440 Hz tone, mono 16-bit), and a file that only claims to be one.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>

#include <cmath>

namespace TestWav {

inline void appendLe32(QByteArray &bytes, quint32 value)
{
    char raw[4];
    qToLittleEndian(value, raw);
    bytes.append(raw, 4);
}

inline void appendLe16(QByteArray &bytes, quint16 value)
{
    char raw[2];
    qToLittleEndian(value, raw);
    bytes.append(raw, 2);
}

// The bytes of a mono 16-bit PCM WAV of durationMs at sampleRateHz, with an optional
// chunk of other data before "data" (as some writers leave, e.g. "LIST"); the tone peaks at
// amplitude.
inline QByteArray pcmWav(qint64 durationMs, int sampleRateHz = 8000, bool extraChunk = false,
                         int amplitude = 2000)
{
    const quint32 samples = quint32(qint64(sampleRateHz) * durationMs / 1000);
    QByteArray pcm;
    pcm.reserve(int(samples * 2));
    for (quint32 i = 0; i < samples; ++i)
        appendLe16(pcm, quint16(qint16(amplitude * std::sin(2 * M_PI * 440.0 * i / sampleRateHz))));
    QByteArray fmt;
    appendLe16(fmt, 1); // PCM
    appendLe16(fmt, 1); // mono
    appendLe32(fmt, quint32(sampleRateHz));
    appendLe32(fmt, quint32(sampleRateHz * 2));
    appendLe16(fmt, 2);
    appendLe16(fmt, 16);
    QByteArray body("WAVE");
    body += "fmt ";
    appendLe32(body, quint32(fmt.size()));
    body += fmt;
    if (extraChunk) {
        body += "LIST";
        appendLe32(body, 5);
        body += QByteArray("INFOx\0", 6); // odd size, padded
    }
    body += "data";
    appendLe32(body, quint32(pcm.size()));
    body += pcm;
    QByteArray file("RIFF");
    appendLe32(file, quint32(body.size()));
    return file + body;
}

// The bytes of an MP3-shaped file: an ID3v2 tag of 20 bytes, then frameCount MPEG-1
// layer III frames of 417 bytes (128 kbit/s, 44.1 kHz, stereo) with silent payloads.  With
// xingFrames above 0 the first frame carries an "Xing" header that counts that many frames.
inline QByteArray mp3Frames(int frameCount, quint32 xingFrames = 0)
{
    constexpr int kFrameBytes = 417;
    QByteArray file("ID3\x03\x00\x00\x00\x00\x00\x14", 10);
    file += QByteArray(20, '\0');
    for (int i = 0; i < frameCount; ++i) {
        QByteArray frame("\xFF\xFB\x90\x00", 4);
        frame += QByteArray(kFrameBytes - 4, '\0');
        if (i == 0 && xingFrames > 0) {
            // "Xing", the flags (frame count present), the count: big-endian.
            QByteArray xing("Xing\x00\x00\x00\x01", 8);
            char count[4];
            qToBigEndian(xingFrames, count);
            xing.append(count, 4);
            frame.replace(4 + 32, xing.size(), xing);
        }
        file += frame;
    }
    return file;
}

inline bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace TestWav
