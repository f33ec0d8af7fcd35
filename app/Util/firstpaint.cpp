#include "app/Util/firstpaint.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

// Watches one widget for its next paint (or runs out of patience), then queues the work
// once and goes.
class FirstPaintWaiter : public QObject
{
public:
    FirstPaintWaiter(QWidget *watched, QObject *context, std::function<void()> work)
        : QObject(watched)
        , m_context(context)
        , m_work(std::move(work))
    {
        watched->installEventFilter(this);
        QTimer::singleShot(kFirstPaintPatienceMs, this, [this] { release(); });
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parent() && event->type() == QEvent::Paint)
            release(); // the picture reaches the screen when this paint returns
        return false;
    }

private:
    void release()
    {
        if (!m_work)
            return;
        if (m_context)
            QTimer::singleShot(0, m_context.data(), std::move(m_work));
        m_work = nullptr;
        parent()->removeEventFilter(this);
        deleteLater();
    }

    QPointer<QObject> m_context;
    std::function<void()> m_work;
};

} // namespace

void runAfterFirstPaint(QWidget *widget, QObject *context, std::function<void()> work)
{
    if (!work || !context)
        return;
    QWidget *window = widget ? widget->window() : nullptr;
    // An exposed window has painted: its first expose paints at once.
    if (!window || !window->isVisible()
        || (window->windowHandle() && window->windowHandle()->isExposed())) {
        work();
        return;
    }
    new FirstPaintWaiter(window, context, std::move(work));
}

void runAfterNextPaint(QWidget *widget, QObject *context, std::function<void()> work)
{
    if (!work || !context)
        return;
    QWidget *window = widget ? widget->window() : nullptr;
    if (!window || !window->isVisible()) {
        work();
        return;
    }
    new FirstPaintWaiter(widget, context, std::move(work));
}
