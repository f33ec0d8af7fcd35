#pragma once

#include "roomcore/roomcore_global.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

class QMediaPlayer;
class RtcMusicDecoder;
class RtcMusicFeed;

// The engine's audio mixing: one sound file at a time, played on the local speaker and
// sent into the class.  What it reports (state, position, length) comes from the file
// and a real clock, never from an audio device, so it is the same on a machine without
// one; where the speaker is one of the machine's, Qt Multimedia plays the file too.  What
// goes into the class is the file decoded into the class's music feed, which plays on the
// same clock: it pauses, resumes, moves, loops and ends with the mixing, at its volume.
//
// The length of a WAV or MP3 file is read from the file (RtcAudioFile); for other kinds it
// is learnt when the file has been decoded for the class, or from the machine's player
// (and stays 0, unknown, without either: the mixing then runs until it is stopped).
class ROOMCORE_EXPORT RtcAudioMixer : public QObject
{
    Q_OBJECT
public:
    enum State {
        Stopped = 0,
        Playing = 1,
        Paused = 2,
    };
    enum Error {
        NoError = 0,
        // no such file, or it cannot be opened
        ErrorCannotOpen = 1,
        // the file is not a sound file the engine can read
        ErrorBadFormat = 2,
    };

    // Not sent into the class (a publish volume).
    static constexpr int kNotSent = -1;

    // classFeed: where what is sent into the class goes; null: nowhere.
    explicit RtcAudioMixer(std::shared_ptr<RtcMusicFeed> classFeed = nullptr,
                           QObject *parent = nullptr);
    ~RtcAudioMixer() override;

    // Starts the file from its beginning, replacing what was mixed (which ends without a
    // report).  loopCount: how often it plays, -1 without end (0 counts as 1).  volume 0
    // to 100.  speakerId: the speaker the local copy sounds on.  publishVolume: 0 to 100,
    // the volume it goes into the class at, or kNotSent.  False when the file cannot be
    // read; the error follows as a state report from the event loop.
    bool start(const QString &filePath, int loopCount, int volume, const QString &speakerId,
               int publishVolume = kNotSent);
    // Ends the mixing without a report.
    void stop();
    void pause(bool paused);
    // Both the local copy's and the class's.
    void setVolume(int volume);
    // Seeks within the file (clamped to its length when that is known).
    void setPosition(qint64 positionMs);

    State state() const { return m_state; }
    qint64 positionMs() const;
    // 0 while unknown or when nothing is mixed.
    qint64 durationMs() const { return m_state == Stopped ? 0 : m_durationMs; }
    // How often the position is reported while playing.
    static constexpr int kReportIntervalMs = 200;

signals:
    void positionReported(quint64 positionMs);
    void stateChanged(int state, int errorCode);

private:
    void tick();
    void finish();
    void setState(State state);
    void playOnSpeaker(const QString &speakerId);
    // The class's feed follows the mixing's position and state.
    void placeInClass();

    State m_state = Stopped;
    QString m_path;
    qint64 m_durationMs = 0;
    qint64 m_baseMs = 0; // position when the clock was last started
    QElapsedTimer m_clock;
    int m_loopsLeft = 1; // -1: without end
    int m_volume = 100;
    quint64 m_generation = 0; // changes with every start and stop
    QTimer m_reportTimer;
    QMediaPlayer *m_player = nullptr;
    const std::shared_ptr<RtcMusicFeed> m_classFeed;
    RtcMusicDecoder *m_decoder = nullptr;
    bool m_sent = false;
};
