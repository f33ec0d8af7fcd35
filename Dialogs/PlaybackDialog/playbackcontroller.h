#pragma once

#include "Dialogs/PlaybackDialog/videoplayer.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class ReplayHeartbeat;
class QLabel;
class QWidget;

namespace Ui {
class PlayBackDialog;
}

// Plays the recorded parts of a class (part number -> video URL) under one control bar:
// play and pause, previous and next part, the progress slider that seeks (a drag of its
// handle or a click on its track, playing, paused or after the end), volume and mute, the
// end-of-part notice, the word over the video once the last part has ended, the automatic
// move to the next part, and the progress heartbeat to the class server.  Both replay
// players (the replay page's and the playback window) drive their video through one of
// these; `Kind` holds what differs.
class PlaybackController : public QObject
{
    Q_OBJECT
public:
    enum class Kind {
        ReplayPage, // inside the replay window: no previous/next, current time follows a drag
        PlaybackWindow, // the playback window of the recorded parts
    };

    // The player's video widget is made as a child of videoParent.
    PlaybackController(Kind kind, QWidget *videoParent, const QMap<short, QString> &videos);
    ~PlaybackController() override;

    // Sets the control bar's form up on the widget (which becomes the bar).
    static std::shared_ptr<Ui::PlayBackDialog> setupBar(QWidget *bar);

    VideoPlayer *player() const { return m_player; }
    // The word that shows over the video once the last part has ended (a child of the
    // video's parent, hidden until then): its holder lays it over the video.
    QWidget *endNotice() const;
    // Keeps the control bar's form and connects its controls.
    void setUi(std::shared_ptr<Ui::PlayBackDialog> ui);
    void playVideoAt(int index);
    int currentIndex() const { return m_currentIndex; }

    void onCheckPlay(int state);
    void onLoaded();
    void onStarted();
    void onStoped();
    void onStoppedAt(qint64 positionMs);
    void onError(const VideoPlayerError &error);
    void seekBySlider(int value);
    void seekBySlider();
    // A click on the progress track (not on its handle): the part goes there.
    void seekByClick(int value);
    void updateSlider(qint64 positionMs);
    void updateSliderUnit();
    void volumnMute(int state);
    void volumnBySlider(int value);
    void volumnBySlider();
    void playNextVideo(int state);
    void playPrevVideo(int state);
    void syncVideoSeekProcess(qint64 positionMs);
    void onDurationChanged(qint64 durationMs);

signals:
    // Every position the player reports, in milliseconds.
    void sigUpdatePosition(qint64 positionMs);
    // The viewer has come within the last ten minutes of the part (replay page only; once
    // in the life of the player).
    void sigReplayReached();

private:
    // Translated in the context of the player that shows it.
    QString translated(const char *text) const;
    const char *logPrefix() const;
    void resetProgress();
    void maybeShowEndNotice(qint64 positionMs);
    bool isLastPart() const { return m_currentIndex >= m_videos.size() - 1; }
    // Playing, paused, or the last part has ended.
    bool canSeek() const;
    // Moves the part there, or plays it from there after the end.
    void seekTo(qint64 positionMs);
    void showEnded(bool ended);

    Kind m_kind;
    std::shared_ptr<Ui::PlayBackDialog> m_ui;
    VideoPlayer *m_player = nullptr;
    ReplayHeartbeat *m_heartbeat = nullptr;
    QPointer<QWidget> m_videoParent;
    bool m_switching = false;
    QMap<short, QString> m_videos;
    int m_currentIndex = 0;
    int m_savedVolume = 0;
    int m_sliderUnit = 1000;
    bool m_playerStopped = true;
    qint64 m_lastPosition = 0;
    bool m_sliderHeld = false;
    int m_pendingSeekValue = 0;
    bool m_endNoticeShown = false;
    bool m_replayReachedSent = false;
    bool m_handlePressed = false; // the handle was pressed: its release seeks, not the click
    bool m_ended = false; // the last part played to its end
    qint64 m_startAtMs = 0; // where the part opened again after the end begins
    QLabel *m_endNotice = nullptr;
};
