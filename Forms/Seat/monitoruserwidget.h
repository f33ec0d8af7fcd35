#pragma once

#include "Forms/Seat/userwidget.h"

// A student's tile in the teacher's monitor window: the seat tile with the picture always
// painted (whatever the camera), cups counted without the award effect, and no dragging
// or resizing.  A double-click asks for the student on stage, as on a seat.
class MonitorUserWidget : public UserWidget
{
    Q_OBJECT
public:
    explicit MonitorUserWidget(QWidget *parent = nullptr);

public slots:
    void onCameraChanged(int state) override;
    void onCupChanged(int cups) override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
};
