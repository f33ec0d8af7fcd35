#include "app/Util/unmapwatch.h"

#include <QDebug>
#include <QEvent>
#include <QExposeEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace {

// A window system that never reports the window gone must not keep the step from running.
constexpr int kBackstopMs = 1000;
// Once the window system has taken the windows off, the windows beneath paint what was
// uncovered, each program on its own time (ours too: its news of the uncovered part may
// still be on its way in).  Until then the screen still shows the hidden windows' last
// picture there.
constexpr int kRepaintMs = 150;

} // namespace

UnmapWatch::UnmapWatch(QObject *context, std::function<void()> step)
    : QObject(context)
    , m_step(std::move(step))
{
    m_backstop.setSingleShot(true);
    m_backstop.setInterval(kBackstopMs);
    connect(&m_backstop, &QTimer::timeout, this, [this] {
        qWarning() << "UnmapWatch: no notice of" << m_waiting.size()
                   << "hidden window(s) leaving the screen; going on";
        finish();
    });
}

void UnmapWatch::hideThen(const QList<QWidget *> &widgets, const std::function<void()> &hide,
                          QObject *context, std::function<void()> step)
{
    // Only a window on the screen now is taken off it by hide.
    QList<std::pair<QPointer<QWidget>, QPointer<QWindow>>> shown;
    for (QWidget *widget : widgets) {
        QWidget *window = widget ? widget->window() : nullptr;
        QWindow *handle = window ? window->windowHandle() : nullptr;
        if (handle && handle->isExposed())
            shown.append({ window, handle });
    }
    auto *watch = new UnmapWatch(context, std::move(step));
    hide();
    for (const auto &[window, handle] : qAsConst(shown)) {
        if (window && handle && window->isHidden())
            watch->watch(handle);
    }
    if (watch->m_waiting.isEmpty()) {
        watch->m_finished = true;
        const std::function<void()> run = std::move(watch->m_step);
        delete watch;
        run();
        return;
    }
    watch->m_backstop.start();
}

void UnmapWatch::watch(QWindow *window)
{
    if (m_waiting.contains(window))
        return;
    m_waiting.insert(window);
    window->installEventFilter(this);
    connect(window, &QObject::destroyed, this, &UnmapWatch::forget);
}

bool UnmapWatch::eventFilter(QObject *watched, QEvent *event)
{
    // The window system's notice that a window left the screen comes as an exposure of
    // nothing.
    if (event->type() == QEvent::Expose && m_waiting.contains(watched)
        && static_cast<QExposeEvent *>(event)->region().isEmpty()) {
        watched->removeEventFilter(this);
        forget(watched);
    }
    return false;
}

void UnmapWatch::forget(QObject *window)
{
    if (!m_waiting.remove(window) || !m_waiting.isEmpty())
        return;
    m_backstop.stop();
    QTimer::singleShot(kRepaintMs, this, &UnmapWatch::finish);
}

void UnmapWatch::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    for (QObject *window : qAsConst(m_waiting))
        window->removeEventFilter(this);
    m_waiting.clear();
    deleteLater();
    // The windows that were beneath have been told to paint the part uncovered; what the
    // window system has sent so far is handled before the step looks at the screen.
    const QPointer<UnmapWatch> alive(this);
    QGuiApplication::sync();
    // The context may have gone meanwhile, and the step with it.
    if (alive && m_step)
        m_step();
}
