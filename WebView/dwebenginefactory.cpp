/*
 * Creates the web engine view for a host and joins its signals directly to the host's own, so that
 * listeners need to know only the DWebView.
 */
#include "WebView/dwebenginefactory.h"

#include "BaseWidgets/dwebview.h"
#include "WebView/dwebengineview.h"

DWebViewBackend *DWebEngineFactory::create(DWebView *host, bool teacher)
{
    auto *view = new DWebEngineView(teacher, host);
    QObject::connect(view, &QWebEngineView::loadStarted, host, &DWebView::loadStarted);
    QObject::connect(view, &QWebEngineView::loadFinished, host, &DWebView::loadFinished);
    QObject::connect(view, &DWebEngineView::sigErrorLog, host, &DWebView::sigErrorLog);
    QObject::connect(view, &DWebEngineView::sigTimerout, host, &DWebView::sigTimerout);
    QObject::connect(view, &DWebEngineView::sigRenderProcessFailed, host,
                     &DWebView::sigRenderProcessFailed);
    return view;
}

// What DWebEngineLoader looks up in the loaded library.
extern "C" Q_DECL_EXPORT DWebViewFactory *tarvinWebViewFactory()
{
    // Made at the first call and shared by later ones; the caller gets a borrowed pointer and must
    // not delete it.
    static DWebEngineFactory factory;
    return &factory;
}
