#pragma once

#include <QString>
#include <QWidget>

class DStateButton;
class QGridLayout;
class QPushButton;

// The teacher's per-student control layer of a seat tile: a translucent bar of state
// buttons over the video, shown while the teacher hovers a student's tile (in the seat
// rows, on stage and in the monitor window).  Each button shows the member's state
// (microphone, camera, visibility on the seats, courseware authorisation, stage, board
// pen), and a click asks Roomcore to change it; the button shows the new state at once and
// Roomcore's word sets it again through the tile.  Button states: -1 unavailable (device
// error, no pen), 0 off, 1 on; the stage button's 1 means "not on stage".
class UserControlWidget : public QWidget
{
    Q_OBJECT
public:
    explicit UserControlWidget(QWidget *parent = nullptr);

    void setUserId(const QString &userId) { m_userId = userId; }
    // False in the monitor window (names the page in click reports).
    void setInMainSeat(bool inMainSeat) { m_inMainSeat = inMainSeat; }

    // -2 leaves that button as it is.  The camera is the class's (1 on, -1 off), shown
    // on or off.
    void setDeviceStates(int microphone, int camera);
    void setMicState(int state);
    void setCameraState(int state);
    void setAuthState(bool auth);
    void setPenState(int state);
    void setStageState(int state);
    void setVisibleState(int state);
    void setStepDownVisible(bool visible);
    void setAuthVisible(bool visible);
    void setStageVisible(bool visible);
    void setPenVisible(bool visible);
    // The second camera's tile has no per-student buttons.
    void hideBar();

signals:
    void sigDownStage(const QString &userId);

public slots:
    void onMicClicked(int state);
    void onCameraClicked(int state);
    void onAuthClicked(int state);
    void onStageClicked(int state);
    void onDownStageClicked();
    void onVisibleClicked(int state);
    void onAddCupClicked();
    void onPenClicked(int state);

private:
    void relayoutSecondRow();
    void reportClick(const QString &event, const QString &buttonName) const;
    void sendEvent(const char *event, int deviceStatus) const;

    QString m_userId;
    bool m_onStage = false;
    bool m_inMainSeat = true;
    DStateButton *m_mic = nullptr;
    DStateButton *m_camera = nullptr;
    DStateButton *m_auth = nullptr;
    DStateButton *m_stage = nullptr;
    DStateButton *m_pen = nullptr;
    DStateButton *m_visible = nullptr;
    QPushButton *m_stepDown = nullptr;
    QWidget *m_bar = nullptr;
    QGridLayout *m_grid = nullptr;
    bool m_authShown = false;
    bool m_stageShown = false;
    bool m_penShown = false;
};
