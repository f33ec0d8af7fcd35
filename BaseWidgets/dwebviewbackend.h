#pragma once

#include "BaseWidgets/basewidgets_global.h"

#include <QString>
#include <QUrl>
#include <QVariant>

#include <functional>

class DWebNavigationFilter;
class QObject;
class QWidget;

// The web engine's side of a DWebEngineView, made by the web module (DWebModule): the
// engine's own view, which DWebEngineView lays out inside itself, and what the view asks
// of it.  What the engine reports goes to the DWebViewBackendHost it was made with.
class BASEWIDGETS_EXPORT DWebViewBackend
{
public:
    virtual ~DWebViewBackend() = default;

    // The engine's view: a child of the widget given when it was made.
    virtual QWidget *widget() = 0;
    // Where the page may go (in place of DWebPagePolicy's default filter).
    virtual void setNavigationFilter(const DWebNavigationFilter &filter) = 0;
    // Loads the address when the filter lets the page go there; false (logged) when not.
    virtual bool open(const QUrl &url) = 0;
    virtual void reload() = 0;
    virtual QUrl url() const = 0;
    virtual QString title() const = 0;
    // Runs the script in the page; the answer goes to done, when given (an invalid value
    // when the page goes first).
    virtual void runJavaScript(const QString &script,
                               const std::function<void(const QVariant &)> &done)
        = 0;
    // Publishes the object to the page's scripts under the name, over a web channel of the
    // page's own.
    virtual void publishObject(const QString &name, QObject *object) = 0;
    // A script run in the main world of every page of the process, once its document is
    // ready; one of the same name is replaced.
    virtual void addScriptToEveryPage(const QString &name, const QString &source) = 0;
};
