/*
 * Joins one engine view to the widget that owns it: the owner's calls go down to the page, and the
 * engine's signals come back as calls on m_host. A load starts in open, where the page's filter
 * decides, and ends in onLoadFinished, which tells a refused navigation from a failed one. The
 * default profile is shared by the views, so the user agent, the download handler and added
 * scripts reach beyond the view that set them.
 */
#include "BaseWidgets/web/dwebenginecontent.h"

#include "BaseWidgets/dwebviewbackendhost.h"
#include "BaseWidgets/web/dwebenginepage.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QWebChannel>
#include <QWebEngineDownloadItem>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

#include <glog/logging.h>

namespace {

// The user-agent tag and the download handler are set once, by the first view.
bool g_profilePrepared = false;

// Asks where to save, then lets the download run. The dialog gets the window named "PushWebDialog"
// as its parent when there is one, the last found if several, and otherwise has no parent.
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
    // An empty answer means the dialog was cancelled; a download that is not accepted by the time
    // this handler returns is dropped by the engine.
    if (answer.isEmpty())
        return;

    const QFileInfo target(answer);
    LOG(INFO) << "webengine download file name:" << target.fileName().toStdString()
              << "--file path:" << target.absolutePath().toStdString();
    // Folder and name can be set only before accept(), so they come first, as do the connections
    // that log the progress.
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
    // A second run would append another tag to the user agent and connect the handler again, so
    // that one download would open two dialogs.
    if (g_profilePrepared)
        return;
    QWebEngineProfile *profile = QWebEngineProfile::defaultProfile();
    profile->setHttpUserAgent(profile->httpUserAgent()
                              + (teacher ? QStringLiteral(" pc/hobiClassTeacher")
                                         : QStringLiteral(" pc/hobiClassStudent")));
    QObject::connect(profile, &QWebEngineProfile::downloadRequested, profile, &onDownloadRequested);
    g_profilePrepared = true;
}

DWebViewBackendHost::RenderProcessEnd
renderProcessEnd(QWebEnginePage::RenderProcessTerminationStatus status)
{
    switch (status) {
    case QWebEnginePage::NormalTerminationStatus:
        return DWebViewBackendHost::RenderProcessEnd::Normal;
    case QWebEnginePage::AbnormalTerminationStatus:
        return DWebViewBackendHost::RenderProcessEnd::Abnormal;
    case QWebEnginePage::CrashedTerminationStatus:
        return DWebViewBackendHost::RenderProcessEnd::Crashed;
    case QWebEnginePage::KilledTerminationStatus:
        return DWebViewBackendHost::RenderProcessEnd::Killed;
    }
    // Reached only by a status outside the four above; it counts as an abnormal end, so that it is
    // not taken for a normal one.
    return DWebViewBackendHost::RenderProcessEnd::Abnormal;
}

} // namespace

DWebEngineContent::DWebEngineContent(bool teacher, DWebViewBackendHost *host, QWidget *parent)
    : QWebEngineView(parent)
    , m_host(host)
{
    setObjectName(QStringLiteral("webEngineContent"));
    // The page must be in place before settings() is called: the view's settings are those of its
    // current page, and values set earlier would stay with a page that is then replaced.
    m_page = new DWebEnginePage(this);
    setPage(m_page);
    setContextMenuPolicy(Qt::NoContextMenu);

    QWebEngineSettings *pageSettings = settings();
    // Sound and video may start without a click in the page.
    pageSettings->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
    // Local courseware (pages unpacked into the application data) loads its own files and
    // talks to the class servers, which send no cross-origin headers; pages from the
    // network keep the browser's same-origin rules.  Which files and hosts a local page
    // reaches at all (its own folder, the class's hosts) is the page's request filter's
    // (DWebRequestFilter).
    pageSettings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    pageSettings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    // A page that cannot be shown gets the client's own notice (in the client's language),
    // not the engine's English error page.
    pageSettings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);

    // Comes before this view can load anything, so its first request already carries the role tag.
    prepareProfile(teacher);

    connect(this, &QWebEngineView::renderProcessTerminated, this,
            &DWebEngineContent::onRenderProcessTerminated);
    connect(this, &QWebEngineView::loadStarted, this, [this] { m_host->onLoadStarted(); });
    connect(this, &QWebEngineView::loadFinished, this, &DWebEngineContent::onLoadFinished);
    connect(this, &QWebEngineView::urlChanged, this,
            [this](const QUrl &address) { m_host->onUrlChanged(address); });
    connect(this, &QWebEngineView::titleChanged, this,
            [this](const QString &text) { m_host->onTitleChanged(text); });
    connect(m_page, &DWebEnginePage::sigErrorLog, this,
            [this](const QString &message) { m_host->onConsoleError(message); });
}

// The handlers call m_host, which may itself be going away at this point, so they are cut off
// before the page is deleted.
DWebEngineContent::~DWebEngineContent()
{
    // The page goes first; its last signals reach no one.
    disconnect(this, nullptr, this, nullptr);
    disconnect(m_page, nullptr, this, nullptr);
    // The page is also a child of this view; deleting it here takes it off the child list, so
    // QObject does not delete it again.
    delete m_page;
    m_page = nullptr;
}

QWidget *DWebEngineContent::widget()
{
    return this;
}

void DWebEngineContent::setNavigationFilter(const DWebNavigationFilter &filter)
{
    m_page->setNavigationFilter(filter);
}

bool DWebEngineContent::open(const QUrl &url)
{
    return m_page->open(url);
}

void DWebEngineContent::reload()
{
    // The qualified name reaches the engine's slot; a plain reload() would call this override
    // without end. The same holds for url and title below.
    QWebEngineView::reload();
}

QUrl DWebEngineContent::url() const
{
    return QWebEngineView::url();
}

QString DWebEngineContent::title() const
{
    return QWebEngineView::title();
}

void DWebEngineContent::runJavaScript(const QString &script,
                                      const std::function<void(const QVariant &)> &done)
{
    // The answer comes after this method has returned, so the lambda keeps its own copy of done
    // rather than the caller's reference.
    if (done)
        m_page->runJavaScript(script, [done](const QVariant &result) { done(result); });
    else
        m_page->runJavaScript(script);
}

void DWebEngineContent::publishObject(const QString &name, QObject *object)
{
    // Each call puts a new channel, carrying only this object, in place of the page's former one.
    // The object is registered before the page gets the channel, so it is there when the page's
    // scripts connect. The channel belongs to this view; the object stays its owner's.
    auto *channel = new QWebChannel(this);
    channel->registerObject(name, object);
    m_page->setWebChannel(channel);
}

void DWebEngineContent::addScriptToEveryPage(const QString &name, const QString &source)
{
    QWebEngineScriptCollection *scripts = m_page->profile()->scripts();
    // The collection accepts several scripts of one name, and without this removal both the old
    // and the new source would run in each page.
    const QList<QWebEngineScript> older = scripts->findScripts(name);
    for (const QWebEngineScript &script : older)
        scripts->remove(script);
    QWebEngineScript script;
    script.setSourceCode(source);
    script.setName(name);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setInjectionPoint(QWebEngineScript::DocumentReady);
    scripts->insert(script);
}

void DWebEngineContent::dragEnterEvent(QDragEnterEvent *event)
{
    // Only a drag out of this page may land in it: nothing is dropped in from outside.
    auto *source = qobject_cast<QWidget *>(event->source());
    // The source is null for a drag from another program. Inside the view it may be a child widget
    // rather than the view itself, so descendants pass too.
    if (source && (source == this || isAncestorOf(source))) {
        QWebEngineView::dragEnterEvent(event);
        return;
    }
    event->ignore();
}

void DWebEngineContent::onLoadFinished(bool ok)
{
    // Taken before the host is told, because the host may start another load from onLoadFinished
    // and so change the flag. It is taken after a good load as well, so no old refusal is left
    // over. A refused address gives onLoadFinished(false) alone; an unreachable one gives that and
    // then onLoadFailed.
    const bool refused = m_page->takeRefusal();
    m_host->onLoadFinished(ok);
    if (!ok && !refused)
        m_host->onLoadFailed();
}

void DWebEngineContent::onRenderProcessTerminated(
    QWebEnginePage::RenderProcessTerminationStatus status, int exitCode)
{
    m_host->onRenderProcessEnded(renderProcessEnd(status), exitCode);
}
