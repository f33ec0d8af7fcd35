#pragma once

#include "BaseWidgets/basewidgets_global.h"

#include <QString>
#include <QUrl>

// What the web engine's side of a view (DWebViewBackend) tells the view it belongs to.
// Called on the GUI thread, from the engine's signals.
class BASEWIDGETS_EXPORT DWebViewBackendHost
{
public:
    // How the page's render process ended, in the web engine's order.
    enum class RenderProcessEnd { Normal, Abnormal, Crashed, Killed };

    virtual ~DWebViewBackendHost() = default;

    virtual void onLoadStarted() = 0;
    virtual void onLoadFinished(bool ok) = 0;
    // The page's address could not be shown (no answer, no such host, an error status):
    // the engine shows no page of its own then.  Follows onLoadFinished(false); a load
    // the page's navigation filter refused is no failure.
    virtual void onLoadFailed() = 0;
    virtual void onUrlChanged(const QUrl &url) = 0;
    virtual void onTitleChanged(const QString &title) = 0;
    virtual void onRenderProcessEnded(RenderProcessEnd end, int exitCode) = 0;
    // A console message of the error level: its text.
    virtual void onConsoleError(const QString &message) = 0;
};
