#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

class QMediaPlayer;
class QVideoWidget;
class QWidget;

// What the player reports when a part cannot be opened or played: the media back end's
// error code (QMediaPlayer::Error) and its text.
struct VideoPlayerError
{
    int code = 0;
    QString text;
};

// The video engine of the replay players and of the board's local video page: one media
// file at a time, played through Qt
// Multimedia into a video widget, with the request headers the class servers ask for.
//
// Its life: load() opens the file and emits loaded() once the media can be played;
// play() starts it (started() once the picture runs after a stop); the end of the
// media or stop() emits stopped() and stoppedAt(position); play() after the end opens the
// part again (loaded() again) and plays it from the start.  Opening another file with
// load() ends the current one without stopped(): only a played part that ends, or an
// explicit stop(), counts as stopped.  positionChanged() comes every notifyInterval()
// milliseconds while playing and after each seek.
class VideoPlayer : public QObject
{
    Q_OBJECT
public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    explicit VideoPlayer(QWidget *parent);
    ~VideoPlayer() override;

    // The picture; owned by the parent widget given to the constructor.
    QWidget *videoWidget() const;

    // Sent with every request of the media (also the ranged requests of a seek).
    void setRequestHeaders(const Headers &headers);

    void setFile(const QString &url);
    QString file() const { return m_file; }
    void load();
    void play();
    void pause(bool paused);
    void stop();
    void seek(qint64 positionMs);
    // Where the next play of a loaded part begins.
    void setStartPosition(qint64 positionMs) { m_startPositionMs = positionMs; }
    qint64 startPosition() const { return m_startPositionMs; }

    qint64 position() const;
    // 0 while unknown.
    qint64 duration() const;
    // Where playback of the part stops: its end.
    qint64 mediaStopPosition() const { return duration(); }
    int notifyInterval() const;
    // Playing, and not paused.
    bool isPlaying() const;
    // Paused within the media (neither playing nor stopped).
    bool isPaused() const;

    bool hasAudioOutput() const { return true; }
    // 0 .. 1.
    void setVolume(double volume);
    double volume() const;
    bool isMute() const;
    void setMuted(bool muted);

signals:
    void loaded();
    void started();
    void stopped();
    void stoppedAt(qint64 positionMs);
    void positionChanged(qint64 positionMs);
    void notifyIntervalChanged();
    // The length became known or changed (streams over HTTP learn it while they play).
    void durationChanged(qint64 durationMs);
    void error(const VideoPlayerError &error);
    void mediaStatusChanged(int status);

private:
    void onMediaStatus(int status);
    void onState(int state);
    void onError(int code);

    QMediaPlayer *m_player = nullptr;
    QVideoWidget *m_video = nullptr;
    Headers m_headers;
    QString m_file;
    qint64 m_startPositionMs = 0;
    bool m_loading = false; // load() was called and loaded() is still to come
    bool m_running = false; // started() was emitted and no stop since
    bool m_startPending = false; // the start position is still to be applied
    qint64 m_pendingSeekMs = -1; // asked before the media could seek
};
