#include "BaseWidgets/dwebengineloader.h"

#include "BaseWidgets/dwebviewbackend.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibrary>
#include <QOpenGLContext>
#include <QSurfaceFormat>

#include <glog/logging.h>

#include <dlfcn.h>

// QtGui exports these for its own modules (the web engine and Qt Quick set and read the
// context every GL context of the process shares with); the public API only reads it.
void qt_gl_set_global_share_context(QOpenGLContext *context);

namespace {

void deleteShareContext()
{
    QOpenGLContext *context = QOpenGLContext::globalShareContext();
    qt_gl_set_global_share_context(nullptr);
    delete context;
}

// What QGuiApplication does at its start under Qt::AA_ShareOpenGLContexts, done here on
// the first web view instead: until then no context of the process needs it (the program
// draws no widget with GL), and making it loads the GL driver.
void prepareShareContext()
{
    if (QOpenGLContext::globalShareContext() || !qobject_cast<QGuiApplication *>(qApp))
        return;
    auto *context = new QOpenGLContext;
    context->setFormat(QSurfaceFormat::defaultFormat());
    if (!context->create())
        LOG(WARNING) << "web engine: no GL context to share, pages are drawn without it";
    qt_gl_set_global_share_context(context);
    // Post routines run last first: this one after the web engine's own, which added its
    // after this one.
    qAddPostRoutine(deleteShareContext);
}

DWebViewFactory *load()
{
    QStringList tried;
    for (const QString &folder : DWebEngineLoader::folders()) {
        const QString path = QDir(folder).filePath(DWebEngineLoader::libraryFileName());
        if (tried.contains(path))
            continue;
        tried.append(path);
        if (!QFileInfo::exists(path))
            continue;
        prepareShareContext();
        QLibrary library(path);
        // Once loaded, the library stays for the life of the process (the QLibrary object
        // going does not unload it).
        const auto make
            = reinterpret_cast<DWebViewFactoryFunction>(library.resolve(kDWebViewFactoryFunction));
        if (!make) {
            LOG(ERROR) << "web engine: cannot load " << path.toStdString() << ": "
                       << library.errorString().toStdString() << "; web pages are not shown";
            return nullptr;
        }
        LOG(INFO) << "web engine loaded from " << path.toStdString();
        return make();
    }
    LOG(ERROR) << "web engine: " << DWebEngineLoader::libraryFileName().toStdString()
               << " not found in " << tried.join(QStringLiteral(", ")).toStdString()
               << "; web pages are not shown";
    return nullptr;
}

} // namespace

DWebViewFactory *DWebEngineLoader::factory()
{
    static DWebViewFactory *const loaded = load();
    return loaded;
}

QString DWebEngineLoader::libraryFileName()
{
    return QStringLiteral("libWebView.so");
}

QStringList DWebEngineLoader::folders()
{
    QStringList found;
    // Any object of this library names the library's file.
    static const char anchor = 0;
    Dl_info info {};
    if (dladdr(&anchor, &info) && info.dli_fname)
        found.append(QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath());
    if (QCoreApplication::instance())
        found.append(QCoreApplication::applicationDirPath());
    return found;
}
