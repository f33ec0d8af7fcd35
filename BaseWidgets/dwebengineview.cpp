/*
 * Wraps the engine's page, which the web module makes, in a widget with a reload button and a
 * failure notice laid over it. Calls go down to m_backend, and its reports come back through the
 * private host overrides, which log them, update the overlays and pass most of them on as signals.
 * A watchdog covers loading until the first load ends, and a list of recent crash times decides
 * whether a crashed page is reloaded. When there is no module m_backend stays null, and each call
 * that needs the page does nothing or gives a substitute answer.
 */
#include "BaseWidgets/dwebengineview.h"

#include "BaseWidgets/dsharedglcontext.h"
#include "BaseWidgets/dwebmodule.h"
#include "BaseWidgets/dwebviewbackend.h"
#include "BaseWidgets/weburltext.h"

#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <glog/logging.h>

namespace {

constexpr int kReloadButtonSize = 32;

std::string urlText(const QUrl &url)
{
    return WebUrlText::forLog(url).toStdString();
}

} // namespace

DWebEngineView::DWebEngineView(bool teacher, QWidget *parent)
    : QWidget(parent)
{
    // The crash times are read from this clock, so it runs before a backend exists that could
    // report a crash.
    m_clock.start();
    setContextMenuPolicy(Qt::NoContextMenu);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The web engine composes through the shared OpenGL context: it is there before the
    // engine is loaded.
    DSharedGlContext::create();
    // The view passes itself as host while it is still being built: the button and the notice do
    // not exist yet. The backend must therefore not report the end of a load from inside
    // makeView(), as onLoadFinished(true) and onLoadFailed() use the notice.
    m_backend = DWebModule::shared().makeView(teacher, *this, this);
    if (m_backend) {
        QWidget *page = m_backend->widget();
        page->setContextMenuPolicy(Qt::NoContextMenu);
        layout->addWidget(page);
        // Focus given to this view goes on to the page, so that keys reach it without a click.
        setFocusProxy(page);
    }

    m_reloadButton = new QPushButton(parent ? parent : static_cast<QWidget *>(this));
    m_reloadButton->setObjectName(QStringLiteral("reloadBtn"));
    m_reloadButton->setFixedSize(kReloadButtonSize, kReloadButtonSize);
    m_reloadButton->setStyleSheet(QStringLiteral(
        "QPushButton{border-image:url(:/board/res/default/board/ic_Refresh_normal.png);} "
        "\n\tQPushButton:hover,QPushButton:pressed{border-image:url(:/board/res/default/board/"
        "ic_Refresh_hover.png);} "));
    m_reloadButton->move(width() - kReloadButtonSize, 0);
    connect(m_reloadButton, &QPushButton::clicked, this, &DWebEngineView::onReloadClicked);

    m_failureNotice = new QLabel(this);
    m_failureNotice->setObjectName(QStringLiteral("pageFailureNotice"));
    m_failureNotice->setAlignment(Qt::AlignCenter);
    m_failureNotice->setWordWrap(true);
    m_failureNotice->setAutoFillBackground(true);
    // Its own colours: inherited from the board it lies on, the text was pale grey on
    // light grey, hardly readable.
    m_failureNotice->setStyleSheet(
        QStringLiteral("QLabel#pageFailureNotice{color:#3C3C3C;background-color:#F0F0F0;}"));
    m_failureNotice->hide();

    m_watchdog.setSingleShot(true);
    connect(&m_watchdog, &QTimer::timeout, this, &DWebEngineView::sigTimerout);

    if (!m_backend) {
        // Nothing to reload: the page cannot be shown in this process.
        m_reloadButton->hide();
        showFailure(tr("This page cannot be shown: the web component of the program is "
                       "missing or damaged."));
    }
}

DWebEngineView::~DWebEngineView()
{
    // The engine's view goes before the view's own parts, which its last reports may reach.
    m_watchdog.stop();
    // Reset by hand because members are destroyed in reverse order of declaration: m_backend,
    // declared first, would otherwise outlive the watchdog and the crash list that the host
    // overrides use.
    m_backend.reset();
}

void DWebEngineView::setJsBridge(QObject *object)
{
    if (m_backend)
        m_backend->publishObject(QStringLiteral("bridge"), object);
}

void DWebEngineView::setNavigationFilter(const DWebNavigationFilter &filter)
{
    if (m_backend)
        m_backend->setNavigationFilter(filter);
}

bool DWebEngineView::open(const QUrl &url)
{
    if (m_backend)
        return m_backend->open(url);
    // The reason was logged as the module was refused.  An owner waiting for the page
    // hears that it failed, once open() has returned.
    LOG(WARNING) << "webengine page not shown, no web module:" << urlText(url);
    m_unshownUrl = url;
    // Sent from the event loop, so the owner has the return value of open() before the signal
    // arrives. With this view as context, the call is dropped if the view is destroyed first.
    QTimer::singleShot(0, this, [this] { emit loadFinished(false); });
    return false;
}

QUrl DWebEngineView::url() const
{
    return m_backend ? m_backend->url() : m_unshownUrl;
}

QString DWebEngineView::title() const
{
    return m_backend ? m_backend->title() : QString();
}

void DWebEngineView::reload()
{
    if (m_backend)
        m_backend->reload();
}

void DWebEngineView::runJavaScript(const QString &script,
                                   const std::function<void(const QVariant &)> &done)
{
    if (m_backend) {
        m_backend->runJavaScript(script, done);
        return;
    }
    // Answers later, never from inside this call, so a caller may finish its own work before done
    // runs. Nothing is called if the view goes first.
    if (done)
        QTimer::singleShot(0, this, [done] { done(QVariant()); });
}

void DWebEngineView::addScriptToEveryPage(const QString &name, const QString &source)
{
    if (m_backend)
        m_backend->addScriptToEveryPage(name, source);
}

void DWebEngineView::hideReload()
{
    m_reloadButton->hide();
}

void DWebEngineView::setFirstLoadTimeout(int milliseconds)
{
    // A refused value leaves the earlier period in place. Zero would make the watchdog fire at the
    // next turn of the event loop.
    if (milliseconds <= 0) {
        LOG(WARNING) << "webengine first-load timeout " << milliseconds << " ms refused, kept "
                     << m_firstLoadTimeoutMs << " ms";
        return;
    }
    m_firstLoadTimeoutMs = milliseconds;
}

void DWebEngineView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeOverlays();
}

void DWebEngineView::placeOverlays()
{
    m_failureNotice->setGeometry(rect());
    // The order of the two raises matters: the notice covers the whole view, and the button is
    // raised after it so that it can still be clicked while a failure is shown.
    if (m_failureNotice->isVisible())
        m_failureNotice->raise();
    m_reloadButton->move(width() - kReloadButtonSize, 0);
    m_reloadButton->raise();
}

void DWebEngineView::onLoadStarted()
{
    LOG(INFO) << "webengine load started:" << urlText(url());
    // Each start before the first finish gives the full period again: with 20000 ms, a load
    // started at 0 s and another at 15 s bring sigTimerout at 35 s, not at 20 s. Later loads are
    // not timed.
    if (!m_firstLoadFinished) {
        m_watchdog.stop();
        m_watchdog.start(m_firstLoadTimeoutMs);
    }
    emit loadStarted();
}

void DWebEngineView::onLoadFinished(bool ok)
{
    m_watchdog.stop();
    if (ok)
        LOG(INFO) << "webengine load finished:" << urlText(url());
    else
        LOG(ERROR) << "webengine load faild:" << urlText(url());
    // Set for a failed load as well, so a reload after a failure runs without the watchdog.
    m_firstLoadFinished = true;
    // The page is back (the owner loaded it again): nothing failed to show any more.
    if (ok)
        m_failureNotice->hide();
    emit loadFinished(ok);
}

void DWebEngineView::onLoadFailed()
{
    // The notice is shown from here and not from onLoadFinished(false), which only logs and
    // signals; the backend chooses which failures the user is told about by calling this one.
    showFailure(tr("This page could not be opened. Check the network connection, then press "
                   "reload to try again."));
}

void DWebEngineView::onUrlChanged(const QUrl &url)
{
    emit urlChanged(url);
}

void DWebEngineView::onTitleChanged(const QString &title)
{
    emit titleChanged(title);
}

void DWebEngineView::onConsoleError(const QString &message)
{
    emit sigErrorLog(message);
}

void DWebEngineView::onRenderProcessEnded(RenderProcessEnd end, int exitCode)
{
    LOG(ERROR) << "webengine renderProcessTerminated, status:" << static_cast<int>(end)
               << ",exitCode:" << exitCode;
    // A normal end is no crash: it is neither counted nor followed by a reload.
    if (end == RenderProcessEnd::Normal)
        return;

    const qint64 now = m_clock.elapsed();
    // Times are appended in order, so the oldest is first and the loop can stop at the first one
    // still inside the window. A crash exactly 60000 ms old is already forgotten.
    while (!m_crashTimesMs.isEmpty() && now - m_crashTimesMs.first() >= kCrashWindowMs)
        m_crashTimesMs.removeFirst();
    // The list holds earlier crashes that led to a reload, without the present one, hence the + 1
    // in the log. Crashes at 0, 10 and 20 s are each reloaded; one at 30 s finds three entries and
    // gives up. Had it come at 61 s, the entry of 0 s would be gone and the page reloaded.
    if (m_crashTimesMs.size() >= kMaxCrashReloads) {
        LOG(ERROR) << "webengine render process crashed " << m_crashTimesMs.size() + 1
                   << " times within " << kCrashWindowMs / 1000
                   << " s, not reloaded:" << urlText(url());
        showFailure(tr("This page has stopped working. Press reload to try again."));
        emit sigRenderProcessFailed();
        return;
    }
    m_crashTimesMs.append(now);
    // Put off to the event loop, so that the engine is not asked to reload from within its own
    // report of the crash.
    QTimer::singleShot(0, this, [this] { reload(); });
}

void DWebEngineView::showFailure(const QString &text)
{
    m_failureNotice->setText(text);
    m_failureNotice->show();
    // Called after show(), because placeOverlays() raises the notice only when it is visible.
    placeOverlays();
}

void DWebEngineView::onReloadClicked()
{
    // The user asks again: the page gets a fresh set of automatic reloads.
    m_crashTimesMs.clear();
    // Hidden at once, without waiting for the result; if the page fails again, onLoadFailed() or
    // the crash limit brings it back.
    m_failureNotice->hide();
    reload();
}
