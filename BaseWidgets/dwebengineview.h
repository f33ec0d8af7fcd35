#pragma once

#include "BaseWidgets/basewidgets_global.h"

#include <QElapsedTimer>
#include <QList>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

class DWebEnginePage;
class DWebNavigationFilter;
class QLabel;
class QPushButton;

// The client's web view: the browser policy of every page (role tag in the user agent,
// device permissions, downloads, local pages' access), a reload button, a watchdog for the
// first load, recovery from a crashed render process, and one bridge object per page,
// published to the page's scripts as "bridge" over a web channel.
class BASEWIDGETS_EXPORT DWebEngineView : public QWebEngineView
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
    // Where the page may go (DWebEnginePage::setNavigationFilter).
    void setNavigationFilter(const DWebNavigationFilter &filter);
    // Loads the address when the page's filter lets it go there; false (logged) when not.
    // Every owner loads its pages this way.
    bool open(const QUrl &url);
    // How long the first load may take before sigTimerout (a page known to be heavy may
    // get longer).  A first load already under way keeps the period it started with; a
    // period of 0 or less is refused.
    void setFirstLoadTimeout(int milliseconds);

signals:
    void sigErrorLog(const QString &message);
    // The first load did not finish in time.
    void sigTimerout();
    // The render process crashed kMaxCrashReloads times within kCrashWindowMs and is not
    // reloaded any more; the reload button tries again.
    void sigRenderProcessFailed();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;

private:
    void onLoadStarted();
    void onLoadFinished(bool ok);
    void onRenderProcessTerminated(QWebEnginePage::RenderProcessTerminationStatus status,
                                   int exitCode);
    void onReloadClicked();
    void showFailure();
    void placeOverlays();

    DWebEnginePage *m_page = nullptr;
    QTimer m_watchdog;
    QPushButton *m_reloadButton = nullptr;
    QLabel *m_failureNotice = nullptr;
    int m_firstLoadTimeoutMs = kFirstLoadTimeoutMs;
    bool m_firstLoadFinished = false;
    QElapsedTimer m_clock;
    // When the render process crashed lately (m_clock's milliseconds).
    QList<qint64> m_crashTimesMs;
};
