#pragma once

#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

class QLabel;
class QMovie;
class UserBgWidget;
class UserControlWidget;
class UserPlusTrophyWidget;
class UserSelectedWidget;
class UserStatusWidget;
class UserVideoWidget;
class UserWidgetLayout;

// One seat tile: the member's live picture with name, microphone, cups, raised hand and
// authorisation badge, and for the teacher the hover controls, dragging and (on stage)
// moving and resizing.  The seat manager creates it and forwards the member's changes.
class UserWidget : public QWidget
{
    Q_OBJECT
public:
    explicit UserWidget(QWidget *parent = nullptr);
    ~UserWidget() override;

    void setUserId(const QString &userId);
    QString userId() const { return m_userId; }
    int seatKind() const { return m_seatKind; }
    bool isOnStage() const { return m_onStage; }
    int cups() const { return m_cups; }

    void setStage(bool onStage);
    // The seat shows the on-stage placeholder (hideVideo) or the member again (showVideo).
    void hideVideo();
    void showVideo();
    void startVideo();
    void stopVideo();
    // The tile is taken away: it ignores input from now on and emits sigUserRemove.
    void removeUser();
    void setVisibleState(bool visible);
    void refreshState();
    void refreshAuth();

    UserVideoWidget *videoLayer() const { return m_video; }
    UserStatusWidget *statusLayer() const { return m_status; }

public slots:
    virtual void onCameraChanged(int state);
    virtual void onCupChanged(int cups);
    virtual void hideControls();
    virtual void showControls();

    void onAudioLevelChanged(int level);
    void onHandupChanged(bool handup);
    void onMicrophoneChanged(int status);
    void onForegroundChanged(int status);
    void onCameraMirrorChanged(int isMirror);
    void onVideoStatusChanged(int status);
    void onPencileChanged(int status);
    void onCupRestored(int cups);
    void onGoldCoinChanged(int coins);
    void onUserAuthChanged(bool add);
    void onPenAuthChanged(int state);
    void onUserStageChanged(bool stage);
    void showAuthStatus(bool show);
    void showPenAuth(bool show);

signals:
    void selected(const QString &userId);
    void sigDownStage(const QString &userId);
    void sigAutoUpStage(const QString &userId);
    void sigVideoZoom(const QString &userId, const QRect &rect);
    void sigStartDrag(UserWidget *tile, const QPoint &pos);
    void sigUserRemove(const QString &userId);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

    UserWidgetLayout *tileLayout() const { return m_layout; }
    UserControlWidget *controlLayer() const { return m_control; }
    bool isVideoHidden() const { return m_videoHidden; }

    int m_seatKind = 1;

private:
    void createResizeHandles();
    void showHandup(bool handup);

    QString m_userId;
    bool m_videoHidden = false;
    UserVideoWidget *m_video = nullptr;
    UserControlWidget *m_control = nullptr;
    UserStatusWidget *m_status = nullptr;
    UserSelectedWidget *m_handupFrame = nullptr;
    UserBgWidget *m_placeholder = nullptr;
    UserPlusTrophyWidget *m_trophy = nullptr;
    QLabel *m_handupLabel = nullptr;
    QMovie *m_handupMovie = nullptr;
    QLabel *m_authBadge = nullptr;
    UserWidgetLayout *m_layout = nullptr;
    int m_cups = 0;
    bool m_onStage = false;
    bool m_foreground = true;
    int m_resizeCorner = 0;
    bool m_resizing = false;
    QRect m_pressGeometry;
    QPoint m_pressGlobalPos;
    bool m_handlesCreated = false;
    bool m_removed = false;
    bool m_courseAuth = false;
    bool m_penAuth = false;
    // The pointer is over the tile (between its enter and leave events).
    bool m_hovered = false;
};

// Masks the widget to its rectangle with rounded corners (radius 14, scaled).
void setRoundedMask(QWidget *widget);
