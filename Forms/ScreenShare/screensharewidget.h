#pragma once

#include <QWidget>

// Least form: the student's view of the teacher's screen share, only start and stop.
class ScreenShareWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ScreenShareWidget(QWidget *parent);
    void startRender();
    void stopRender();
    bool isRendering() const { return m_rendering; }

private:
    bool m_rendering = false;
};
