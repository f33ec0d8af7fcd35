#pragma once

#include <QWidget>

class TLabel;

// The teacher's screenshot pop-up: take the picture as it is, or with the chat panel
// hidden (in the classroom) or the classroom window hidden (from the floating panel).
class ScreenShotMenu : public QWidget
{
    Q_OBJECT
public:
    ScreenShotMenu(QWidget *parent, bool floatingPanel);

signals:
    void sigScreenshot(bool hide_class = false, bool hide_chat = false);
};
