#pragma once

#include "roomcore/roomcore_global.h"

#include <QObject>
#include <QString>
#include <QTimer>

class QIODevice;
class QMediaPlayer;

// The engine's speaker test: a sound file played once on the chosen speaker.  A speaker
// of the machine (Qt Multimedia) plays the file itself; the synthetic speaker plays the
// engine's test tone into a sink that takes the samples at the pace of a real one and
// drops them.
class ROOMCORE_EXPORT RtcSpeakerTest : public QObject
{
    Q_OBJECT
public:
    explicit RtcSpeakerTest(QObject *parent = nullptr);
    ~RtcSpeakerTest() override;

    // false (with a warning) when the file does not exist; nothing plays then.
    bool start(const QString &speakerId, const QString &filePath, float volume);
    void stop();
    bool isPlaying() const;
    // Bytes the synthetic speaker took so far (0 on a speaker of the machine): what the
    // tests see of a tone played into the silent sink.
    qint64 bytesPlayed() const { return m_bytesPlayed; }

    // true when the machine has an output device of that id.
    static bool isSystemSpeaker(const QString &speakerId);

private:
    void feedTone();

    QMediaPlayer *m_player = nullptr;
    QIODevice *m_sink = nullptr;
    QTimer m_toneTimer;
    qint64 m_toneIndex = 0;
    qint64 m_bytesPlayed = 0;
    float m_volume = 1.0f;
};
