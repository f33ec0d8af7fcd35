#pragma once

#include "BaseWidgets/basewidgets_global.h"

#include <QString>
#include <QUrl>
#include <QWidget>

class DWebNavigationFilter;
class DWebViewBackend;
class QLabel;

// The client's web view.  The web engine itself lives in the web view library, loaded
// when the first web view of the process is made (DWebEngineLoader), so that the program
// starts without it; this widget holds the library's view (DWebEngineView: the browser
// policy of every page, the reload button, the first-load watchdog, recovery from a
// crashed render process, the bridge published to the page's scripts as "bridge").
// Without the library it shows, where the page would be, that web pages cannot be shown,
// and loads nothing.
class BASEWIDGETS_EXPORT DWebView : public QWidget
{
    Q_OBJECT

public:
    // The role of the first view of the process tags the user agent of every page.
    explicit DWebView(bool teacher, QWidget *parent = nullptr);
    ~DWebView() override;

    // Publishes the object to the page's scripts as "bridge" on a new web channel.
    void setJsBridge(QObject *object);
    // Gives every page of the profile Qt's web-channel script (qwebchannel.js), at the
    // document's end, in the page's own world: pages reach the bridge without loading it.
    void installWebChannelScript();
    void hideReload();
    // Where the page may go (the default: DWebPolicy::defaultNavigationFilter).
    void setNavigationFilter(const DWebNavigationFilter &filter);
    // Loads the address when the page's filter lets it go there; false (logged) when not,
    // or when there is no web engine.  Every owner loads its pages this way.
    bool open(const QUrl &url);
    // How long the first load may take before sigTimerout (a page known to be heavy may
    // get longer); a period of 0 or less is refused.
    void setFirstLoadTimeout(int milliseconds);
    QUrl url() const;
    void reload();
    // Runs the script in the page, not waiting for its result.
    void runJavaScript(const QString &script);

signals:
    void loadStarted();
    void loadFinished(bool ok);
    void sigErrorLog(const QString &message);
    // The first load did not finish in time.
    void sigTimerout();
    // The render process crashed again and again and is not reloaded any more; the
    // reload button tries again.
    void sigRenderProcessFailed();

private:
    DWebViewBackend *m_backend = nullptr; // its widget is a child of this view
    QLabel *m_missingNotice = nullptr;
};
