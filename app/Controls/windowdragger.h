#pragma once

#include <QObject>
#include <QPoint>

#include <functional>

class QWidget;

// Moves a frameless window while the left button, pressed where the window offers a grip
// (its title strip, say), is held down.  It watches the window's mouse events, so the
// window keeps its own handlers for everything else; a press that starts a drag ends there.
class WindowDragger : public QObject
{
    Q_OBJECT
public:
    // Whether a press at this point of the window (its own coordinates) starts a drag.
    using Grip = std::function<bool(const QPoint &pos)>;

    // The window is moved and owns the dragger.  Without a grip, a press anywhere drags.
    explicit WindowDragger(QWidget *window, Grip grip = Grip());

signals:
    // The user moved the window (once for each step of the drag).
    void moved();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    Grip m_grip;
    QPoint m_offset;
    bool m_dragging = false;
};
