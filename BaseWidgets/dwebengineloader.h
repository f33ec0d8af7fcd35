#pragma once

#include "BaseWidgets/basewidgets_global.h"

#include <QString>
#include <QStringList>

class DWebViewFactory;

// Loads the web view library (WebView, which links the web engine) the first time a web
// view is made, so that the program starts without the web engine: binding it took the
// dynamic linker most of the start, and its GL context loaded the GL driver.  It looks in
// the folder of this library, then in the program's folder.  Before loading, it makes the
// GL context that the web engine shares its pictures through, when the application did not
// (Qt::AA_ShareOpenGLContexts): the web engine needs it before its first view.
class BASEWIDGETS_EXPORT DWebEngineLoader
{
public:
    // The library's factory; nullptr, logged once, when the library cannot be loaded.
    static DWebViewFactory *factory();

    // The file name of the library in a folder ("libWebView.so").
    static QString libraryFileName();
    // Where factory() looks for it, in that order.
    static QStringList folders();
};
