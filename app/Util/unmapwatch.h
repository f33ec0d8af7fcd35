#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <functional>

class QWidget;
class QWindow;

// Waits for windows being hidden to leave the screen.  Hiding a window only asks the
// window system to take it away; what lies beneath shows only once the window system has
// done so (and the windows beneath have painted the uncovered part).  A picture of the
// screen taken before that still shows the hidden window.
class UnmapWatch : public QObject
{
    Q_OBJECT
public:
    // Runs hide, then step once the window system has taken off the screen each of the
    // windows (of the widgets) that was on it before and that hide closed; windows still
    // shown after hide are not waited for.  The step runs from the event loop after the
    // window system's notice, or at once when there is nothing to wait for; never when
    // context is gone first.
    static void hideThen(const QList<QWidget *> &widgets, const std::function<void()> &hide,
                         QObject *context, std::function<void()> step);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    UnmapWatch(QObject *context, std::function<void()> step);
    void watch(QWindow *window);
    void forget(QObject *window);
    void finish();

    std::function<void()> m_step;
    QSet<QObject *> m_waiting;
    QTimer m_backstop;
    bool m_finished = false;
};
