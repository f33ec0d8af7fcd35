#pragma once

#include <QString>
#include <QWidget>

class QPushButton;

// Least form: the teacher's hover layer over a tile keeps the per-student button states
// and shows the step-down button and the pen button (giving the student the pen on the
// slides, while the slides are shown).  Its button bar "contron_bar" is an empty strip
// that the second camera's tile hides.
class UserControlWidget : public QWidget
{
    Q_OBJECT
public:
    explicit UserControlWidget(QWidget *parent = nullptr);

    void setUserId(const QString &userId) { m_userId = userId; }
    // Button states: -1 unavailable, 0 off, 1 on.
    void setMicState(int state) { m_micState = state; }
    int micState() const { return m_micState; }
    void setCameraState(int state) { m_cameraState = state; }
    int cameraState() const { return m_cameraState; }
    void setPenState(int state);
    int penState() const { return m_penState; }
    void setAuthState(bool auth) { m_authState = auth; }
    void setStageState(int state) { m_stageState = state; }
    int stageState() const { return m_stageState; }
    void setVisibleState(int state) { m_visibleState = state; }
    void setAuthVisible(bool visible) { m_authVisible = visible; }
    void setPenVisible(bool visible);
    void setStepDownVisible(bool visible);
    void hideBar();

signals:
    void sigDownStage(const QString &userId);

private:
    void onPenClicked();

    QString m_userId;
    QWidget *m_bar = nullptr;
    QPushButton *m_stepDown = nullptr;
    QPushButton *m_pen = nullptr;
    int m_micState = 1;
    int m_cameraState = 1;
    int m_penState = -1;
    bool m_authState = false;
    int m_stageState = 1;
    int m_visibleState = 1;
    bool m_authVisible = false;
    bool m_penVisible = false;
};
