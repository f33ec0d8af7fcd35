#include "BaseWidgets/dwebengineview.h"

#include "BaseWidgets/dsharedglcontext.h"
#include "BaseWidgets/dwebenginepage.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QWebChannel>
#include <QWebEngineDownloadItem>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

#include <glog/logging.h>

namespace {

constexpr int kReloadButtonSize = 32;

// The user-agent tag and the download handler are set once, by the first view.
bool g_profilePrepared = false;

std::string urlText(const QUrl &url)
{
    return url.toString().toStdString();
}

void onDownloadRequested(QWebEngineDownloadItem *download)
{
    QWidget *dialogParent = nullptr;
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window->objectName() == QLatin1String("PushWebDialog"))
            dialogParent = window;
    }
    const QString suggested
        = download->downloadDirectory() + QLatin1Char('/') + download->downloadFileName();
    const QString answer = QFileDialog::getSaveFileName(dialogParent, QString(), suggested);
    if (answer.isEmpty())
        return;

    const QFileInfo target(answer);
    LOG(INFO) << "webengine download file name:" << target.fileName().toStdString()
              << "--file path:" << target.absolutePath().toStdString();
    download->setDownloadDirectory(target.absolutePath());
    download->setDownloadFileName(target.fileName());
    QObject::connect(download, &QWebEngineDownloadItem::finished, download,
                     [] { LOG(INFO) << "webengine download finished"; });
    QObject::connect(download, &QWebEngineDownloadItem::downloadProgress, download,
                     [](qint64 received, qint64 total) {
                         LOG(INFO) << "webengine download progress bytesReceived:" << received
                                   << "  bytesTotal:" << total;
                     });
    download->accept();
}

void prepareProfile(bool teacher)
{
    if (g_profilePrepared)
        return;
    QWebEngineProfile *profile = QWebEngineProfile::defaultProfile();
    profile->setHttpUserAgent(profile->httpUserAgent()
                              + (teacher ? QStringLiteral(" pc/hobiClassTeacher")
                                         : QStringLiteral(" pc/hobiClassStudent")));
    QObject::connect(profile, &QWebEngineProfile::downloadRequested, profile, &onDownloadRequested);
    g_profilePrepared = true;
}

// The web engine composes through the shared OpenGL context: it is there before the view.
QWidget *withSharedGlContext(QWidget *parent)
{
    DSharedGlContext::create();
    return parent;
}

} // namespace

DWebEngineView::DWebEngineView(bool teacher, QWidget *parent)
    : QWebEngineView(withSharedGlContext(parent))
{
    m_clock.start();
    m_page = new DWebEnginePage(this);
    setPage(m_page);
    setContextMenuPolicy(Qt::NoContextMenu);

    QWebEngineSettings *pageSettings = settings();
    pageSettings->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
    // Local courseware (pages unpacked into the application data) loads its own files and
    // talks to the class servers; pages from the network keep the browser's same-origin
    // rules.
    pageSettings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    pageSettings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);

    prepareProfile(teacher);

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
    m_failureNotice->setText(tr("This page has stopped working. Press reload to try again."));
    m_failureNotice->hide();

    m_watchdog.setSingleShot(true);
    connect(this, &QWebEngineView::renderProcessTerminated, this,
            &DWebEngineView::onRenderProcessTerminated);
    connect(this, &QWebEngineView::loadStarted, this, &DWebEngineView::onLoadStarted);
    connect(this, &QWebEngineView::loadFinished, this, &DWebEngineView::onLoadFinished);
    connect(&m_watchdog, &QTimer::timeout, this, &DWebEngineView::sigTimerout);
    connect(m_page, &DWebEnginePage::sigErrorLog, this, &DWebEngineView::sigErrorLog);
}

DWebEngineView::~DWebEngineView()
{
    // The page goes before the view's own parts, which its last signals may reach.
    m_watchdog.stop();
    disconnect(this, nullptr, this, nullptr);
    delete m_page;
    m_page = nullptr;
}

void DWebEngineView::setJsBridge(QObject *object)
{
    auto *channel = new QWebChannel(this);
    channel->registerObject(QStringLiteral("bridge"), object);
    page()->setWebChannel(channel);
}

void DWebEngineView::setNavigationFilter(const DWebNavigationFilter &filter)
{
    m_page->setNavigationFilter(filter);
}

bool DWebEngineView::open(const QUrl &url)
{
    return m_page->open(url);
}

void DWebEngineView::hideReload()
{
    m_reloadButton->hide();
}

void DWebEngineView::setFirstLoadTimeout(int milliseconds)
{
    if (milliseconds <= 0) {
        LOG(WARNING) << "webengine first-load timeout " << milliseconds << " ms refused, kept "
                     << m_firstLoadTimeoutMs << " ms";
        return;
    }
    m_firstLoadTimeoutMs = milliseconds;
}

void DWebEngineView::resizeEvent(QResizeEvent *event)
{
    QWebEngineView::resizeEvent(event);
    placeOverlays();
}

void DWebEngineView::placeOverlays()
{
    m_failureNotice->setGeometry(rect());
    if (m_failureNotice->isVisible())
        m_failureNotice->raise();
    m_reloadButton->move(width() - kReloadButtonSize, 0);
    m_reloadButton->raise();
}

void DWebEngineView::dragEnterEvent(QDragEnterEvent *event)
{
    // Only a drag out of this page may land in it: nothing is dropped in from outside.
    auto *source = qobject_cast<QWidget *>(event->source());
    if (source && (source == this || isAncestorOf(source))) {
        QWebEngineView::dragEnterEvent(event);
        return;
    }
    event->ignore();
}

void DWebEngineView::onLoadStarted()
{
    LOG(INFO) << "webengine load started:" << urlText(url());
    if (!m_firstLoadFinished) {
        m_watchdog.stop();
        m_watchdog.start(m_firstLoadTimeoutMs);
    }
}

void DWebEngineView::onLoadFinished(bool ok)
{
    m_watchdog.stop();
    if (ok)
        LOG(INFO) << "webengine load finished:" << urlText(url());
    else
        LOG(ERROR) << "webengine load faild:" << urlText(url());
    m_firstLoadFinished = true;
    // The page is back (the owner loaded it again): nothing failed to show any more.
    if (ok)
        m_failureNotice->hide();
}

void DWebEngineView::onRenderProcessTerminated(
    QWebEnginePage::RenderProcessTerminationStatus status, int exitCode)
{
    LOG(ERROR) << "webengine renderProcessTerminated, status:" << static_cast<int>(status)
               << ",exitCode:" << exitCode;
    if (status == QWebEnginePage::NormalTerminationStatus)
        return;

    const qint64 now = m_clock.elapsed();
    while (!m_crashTimesMs.isEmpty() && now - m_crashTimesMs.first() >= kCrashWindowMs)
        m_crashTimesMs.removeFirst();
    if (m_crashTimesMs.size() >= kMaxCrashReloads) {
        LOG(ERROR) << "webengine render process crashed " << m_crashTimesMs.size() + 1
                   << " times within " << kCrashWindowMs / 1000
                   << " s, not reloaded:" << urlText(url());
        showFailure();
        return;
    }
    m_crashTimesMs.append(now);
    QTimer::singleShot(0, this, [this] { reload(); });
}

void DWebEngineView::showFailure()
{
    m_failureNotice->show();
    placeOverlays();
    emit sigRenderProcessFailed();
}

void DWebEngineView::onReloadClicked()
{
    // The user asks again: the page gets a fresh set of automatic reloads.
    m_crashTimesMs.clear();
    m_failureNotice->hide();
    reload();
}
