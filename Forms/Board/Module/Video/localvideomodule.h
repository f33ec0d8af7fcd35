#pragma once

#include "Dialogs/PlaybackDialog/videoplayer.h"
#include "roomcore/videoinfo.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

class LocalVideoProgressTip;
class LocalVideoVolumnMenu;
class TLabel;
class VideoProtocolParser;

namespace Ui {
class LocalVideoPlayBar;
}

// The board's local video page: plays the video the teacher chose from the class's list
// and keeps every student's player in step with the teacher's.  The teacher's player
// leads: its play and pause, its position (at once after a jump of more than 2 s, else
// every 5 s) and its volume go to Roomcore's TeacherLocalVideoManager; a student's page
// follows what StudentLocalVideoManager tells, seeking only when it is a slider step or
// more away.  The teacher drives it with the play bar at the bottom (play, progress with
// a time tip, volume pop-up), a click on the video, Space, and Left and Right (5 s back
// and forth); a student sees no bar.  A pass-through canvas over the video shows the
// teacher's cursor on the students' screens.
class LocalVideoModule : public QWidget
{
    Q_OBJECT
public:
    explicit LocalVideoModule(QWidget *parent);
    ~LocalVideoModule() override;

    // Opens the video (its local file when that exists, else its address) and tells the
    // class of it; a video that runs is replaced.
    void startPlay(const VideoInfo &info);
    // The page goes out of sight: a playing video pauses.
    void pauseIfPlaying();
    void setPlayBarVisible(bool visible);
    // Teacher: play or pause, as a click on the video does.
    void togglePlay();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLayout();
    void connectPlayer();
    void connectTeacher();
    void connectStudent();

    void onMediaStatus(int status);
    void onLoaded();
    void onStarted();
    void onStoppedAt(qint64 positionMs);
    void onError(const VideoPlayerError &error);
    void updateSlider(qint64 positionMs);
    void updateSliderUnit();
    void onCheckPlay(int state);
    void seekBySlider(int value);
    void seekBySliderRelease();
    void slotProgressClick(int value);
    void slotProgressMousePos(bool show, int x, int y, int value);
    void step(int steps);
    void volumnMute(int state);
    void volumnBySlider(int value);
    void syncVideoProcess(qint64 positionMs, bool printLog = true);

    void onReceiveProgress(int positionMs);
    void onReceiveVolumn(int volume);
    void onPlayVideo(int playing);

    // The player has media running: playing or paused.
    bool playerRunning() const;
    bool isTeacher() const;
    const VideoProtocolParser *savedState() const;
    void dropSavedState();
    void showTimes(qint64 positionMs);

    Ui::LocalVideoPlayBar *ui = nullptr;
    VideoPlayer *m_player = nullptr;
    // Children of the page stack, so that they may lie over the play bar's edges.
    QPointer<LocalVideoVolumnMenu> m_volumeMenu;
    QPointer<LocalVideoProgressTip> m_progressTip;
    QWidget *m_playBar = nullptr;
    QTimer m_menuHideTimer;
    TLabel *m_background = nullptr;
    int m_sliderUnit = 1000;
    bool m_stopped = true;
    qint64 m_lastPosition = 0;
    qint64 m_lastReportedPosition = 0;
    bool m_sliderSeeking = false;
    int m_pendingSeekValue = 0;
    bool m_skipResume = false;
    qint64 m_resumePosition = 0;
    qint64 m_duration = -1;
    qint64 m_savedDuration = -1;
    bool m_playingLocalFile = false;
    bool m_arrowHeld = false;
    // The video's volume was set once since it was opened.
    bool m_volumeSet = false;
    // The player stopped short of the media's end: the next play opens the media again.
    bool m_reopen = false;
    VideoInfo m_videoInfo;
};
