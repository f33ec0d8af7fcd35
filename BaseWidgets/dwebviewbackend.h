#pragma once

#include <QString>
#include <QUrl>

class DWebNavigationFilter;
class DWebView;
class QObject;
class QWidget;

// The web engine's side of a DWebView: what the owners of a web view ask of it, made by
// the web view library (DWebEngineLoader) as a child widget of the DWebView, whose signals
// it raises.
class DWebViewBackend
{
public:
    virtual ~DWebViewBackend() = default;

    // The widget that shows the page, a child of the DWebView.
    virtual QWidget *widget() = 0;
    virtual void setJsBridge(QObject *object) = 0;
    virtual void installWebChannelScript() = 0;
    virtual void hideReload() = 0;
    virtual void setNavigationFilter(const DWebNavigationFilter &filter) = 0;
    virtual bool open(const QUrl &url) = 0;
    virtual void setFirstLoadTimeout(int milliseconds) = 0;
    virtual QUrl url() const = 0;
    virtual void reload() = 0;
    virtual void runJavaScript(const QString &script) = 0;
};

// What the web view library hands out: one backend per DWebView.
class DWebViewFactory
{
public:
    virtual ~DWebViewFactory() = default;

    // A backend whose widget is a child of the host and raises the host's signals; the
    // role of the first view of the process tags the user agent of every page.
    virtual DWebViewBackend *create(DWebView *host, bool teacher) = 0;
};

// The one function the web view library exports, by this name, without C++ name mangling.
using DWebViewFactoryFunction = DWebViewFactory *(*)();
constexpr char kDWebViewFactoryFunction[] = "tarvinWebViewFactory";
