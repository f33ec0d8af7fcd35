#pragma once

#include "BaseWidgets/basewidgets_global.h"
#include "BaseWidgets/dwebviewbackendhost.h"

#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>

class DWebNavigationFilter;
class DWebViewBackend;
class QLabel;
class QPushButton;

// The client's web view: the browser policy of every page (role tag in the user agent,
// device permissions, downloads, local pages' access), a reload button, a watchdog for the
// first load, recovery from a crashed render process, and one bridge object per page,
// published to the page's scripts as "bridge" over a web channel.  The page itself is the
// web engine's view, made by the web module (DWebModule) that the first view loads, and
// laid out inside this one.  Without the module the view says that the page cannot be
// shown, and open() fails.
class BASEWIDGETS_EXPORT DWebEngineView : public QWidget, private DWebViewBackendHost
{
    Q_OBJECT

public:
    // How long the first load may take before sigTimerout, unless setFirstLoadTimeout
    // says otherwise.
    static constexpr int kFirstLoadTimeoutMs = 20000;
    // A render process that crashes this often within kCrashWindowMs is not started again
    // by itself: the view shows that the page failed.
    static constexpr int kMaxCrashReloads = 3;
    static constexpr qint64 kCrashWindowMs = 60000;

    // The role of the first view of the process tags the user agent of every page.
    explicit DWebEngineView(bool teacher, QWidget *parent = nullptr);
    ~DWebEngineView() override;

    // Publishes the object to the page's scripts as "bridge" on a new web channel.
    void setJsBridge(QObject *object);
    void hideReload();
    // Where the page may go (in place of DWebPagePolicy's default filter).
    void setNavigationFilter(const DWebNavigationFilter &filter);
    // Loads the address when the page's filter lets it go there; false (logged) when not,
    // and when the web module is missing (loadFinished(false) follows then).  Every owner
    // loads its pages this way.
    bool open(const QUrl &url);
    // How long the first load may take before sigTimerout (a page known to be heavy may
    // get longer).  A first load already under way keeps the period it started with; a
    // period of 0 or less is refused.
    void setFirstLoadTimeout(int milliseconds);

    QUrl url() const;
    QString title() const;
    void reload();
    // Runs the script in the page; the answer, when asked for, goes to done (an invalid
    // value when there is no page to ask).
    void runJavaScript(const QString &script,
                       const std::function<void(const QVariant &)> &done = {});
    // A script run in the main world of every page of the process once its document is
    // ready (the web channel's script); one of the same name is replaced.
    void addScriptToEveryPage(const QString &name, const QString &source);

signals:
    void loadStarted();
    void loadFinished(bool ok);
    void urlChanged(const QUrl &url);
    void titleChanged(const QString &title);
    void sigErrorLog(const QString &message);
    // The first load did not finish in time.
    void sigTimerout();
    // The render process crashed kMaxCrashReloads times within kCrashWindowMs and is not
    // reloaded any more; the reload button tries again.
    void sigRenderProcessFailed();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void onLoadStarted() override;
    void onLoadFinished(bool ok) override;
    void onLoadFailed() override;
    void onUrlChanged(const QUrl &url) override;
    void onTitleChanged(const QString &title) override;
    void onRenderProcessEnded(RenderProcessEnd end, int exitCode) override;
    void onConsoleError(const QString &message) override;

    void onReloadClicked();
    void showFailure(const QString &text);
    void placeOverlays();

    std::unique_ptr<DWebViewBackend> m_backend;
    // Without the engine: the last page asked for, which url() reports as the engine would.
    QUrl m_unshownUrl;
    QTimer m_watchdog;
    QPushButton *m_reloadButton = nullptr;
    QLabel *m_failureNotice = nullptr;
    int m_firstLoadTimeoutMs = kFirstLoadTimeoutMs;
    bool m_firstLoadFinished = false;
    QElapsedTimer m_clock;
    // When the render process crashed lately (m_clock's milliseconds).
    QList<qint64> m_crashTimesMs;
};
