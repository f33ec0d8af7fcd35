#pragma once

#include <QWidget>

// A page whose style sheet fills its whole rectangle with one opaque background (no
// rounded corners, no alpha).  Qt paints nothing of what lies under such a page while
// it is shown: the loading page over the board spares the board, its tool bar and the
// tool bar's shadow in the window's first picture.  The page paints its sheet's
// background itself, as Qt does for any styled widget.
class OpaquePage : public QWidget
{
    Q_OBJECT
public:
    explicit OpaquePage(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
