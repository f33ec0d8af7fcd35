#pragma once

#include <QMetaObject>
#include <QWidget>

#include <memory>

class RtcVideoProcessor;

// A student's view of the teacher's shared screen, on the board while the teacher shares:
// the teacher's live video fitted into the view, or a placeholder while that video has no
// picture.  Unless the room sends the shared picture full-frame, the teacher's video
// carries it in its left three quarters (the camera takes the right quarter) and only that
// part is shown.
class ScreenShareWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ScreenShareWidget(QWidget *parent = nullptr);
    ~ScreenShareWidget() override;

    // Starts showing the teacher's video; a second start replaces the first.
    void startRender();
    // Stops and shows the placeholder.
    void stopRender();

public slots:
    // The teacher's video is there (normal) or gone.
    void onLiveVideoStatusChanged(const QString &userId, bool normal);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void disconnectSources();
    // The teacher's video has delivered a picture to show.
    bool hasPicture() const;
    // Shown while there is nothing of the teacher's video to show.
    void updatePlaceholder();

    std::shared_ptr<RtcVideoProcessor> m_processor;
    QWidget *m_placeholder = nullptr;
    bool m_fullFrame = false;
    bool m_rendering = false;
    // The engine reported the teacher's video stopped or failed.
    bool m_teacherVideoGone = false;
    QString m_teacherId;
    QMetaObject::Connection m_frameConnection;
    QMetaObject::Connection m_liveConnection;
};
