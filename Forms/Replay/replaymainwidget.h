#pragma once

#include "roomcore/classroommodel.h"

#include <QString>
#include <QTimer>
#include <QVector>
#include <QWidget>

#include <memory>

class CameraPreview;
class DWebEngineView;
class QPushButton;
class ReplayVideoWidget;
class VideoAreaLayout;

namespace Ui {
class PlayBackDialog;
}

// The replay page: the class video in a 16:9 box, the interactive web pages that were
// open during the class laid over it at the moments they were open (with tabs to slide
// them out and back), the student's own camera beside the video except while the class
// shared a screen, and the player's control bar, which hides 2 s after the pointer last
// moved over the page.  While the page lives the room counts as checking devices.
class ReplayMainWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ReplayMainWidget(QWidget *parent = nullptr);
    ~ReplayMainWidget() override;

    // Switches the interactive page and the camera preview to what was open at the
    // position (milliseconds of the video).
    void onVideoPosition(qint64 positionMs);
    void loadInteractiveUrl(const QString &url);

    ReplayVideoWidget *videoWidget() const { return m_video; }

signals:
    void sigReplayReached();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void checkCameraChange();
    void hideControls();
    void hideInteractive();
    void showInteractive();
    void enterInteractive(const ClassroomModel::ReplayInteractiveSegment &segment,
                          qint64 positionMs);
    void leaveInteractive(qint64 positionMs);
    void switchScreenShare(qint64 positionMs);

    std::shared_ptr<Ui::PlayBackDialog> m_ui;
    VideoAreaLayout *m_layout = nullptr;
    ReplayVideoWidget *m_video = nullptr;
    QWidget *m_controls = nullptr;
    DWebEngineView *m_interactive = nullptr;
    CameraPreview *m_preview = nullptr;
    QPushButton *m_hideButton = nullptr;
    QPushButton *m_showButton = nullptr;
    bool m_interactiveActive = false;
    bool m_pointerInControls = false;
    bool m_student = false;
    QTimer m_cameraTimer;
    QTimer m_hideTimer;
    QString m_videoUrl;
    QVector<ClassroomModel::ReplayInteractiveSegment> m_interactiveSegments;
    QVector<ClassroomModel::ReplayScreenShareSegment> m_screenShareSegments;
    QString m_currentInteractiveUrl;
    int m_currentScreenShareIndex = -1;
};
