/*
 * Opens the web module with the dynamic loader and makes the engine side of views from the
 * function table it returns. The constructor goes through path, library, entry and table in turn,
 * and m_api is set only when all have passed; until then makeView() gives null. The outcome is
 * final for an object, a refusal included.
 */
#include "BaseWidgets/dwebmodule.h"

#include "BaseWidgets/dwebmoduleapi.h"
#include "BaseWidgets/dwebviewbackend.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <glog/logging.h>

#include <dlfcn.h>

namespace {

QString lastLoaderError()
{
    const char *text = dlerror();
    return text ? QString::fromLocal8Bit(text) : QStringLiteral("no reason given");
}

} // namespace

const DWebModule &DWebModule::shared()
{
    // Built once, so a refused module is not tried again in this process.
    static const DWebModule module(
        QDir(baseWidgetsFolder()).filePath(QString::fromLatin1(kDWebModuleFile)));
    return module;
}

QString DWebModule::baseWidgetsFolder()
{
    Dl_info info = {};
    // Looks up the library that holds this very function. On failure the empty folder leaves
    // shared() with a relative name, which the constructor refuses.
    if (dladdr(reinterpret_cast<void *>(&DWebModule::baseWidgetsFolder), &info) == 0
        || !info.dli_fname)
        return QString();
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

DWebModule::DWebModule(const QString &path)
{
    if (!QFileInfo(path).isAbsolute()) {
        // A bare name would send the loader searching its own paths.
        refuse(QStringLiteral("the web module (not an absolute file name: \"%1\")").arg(path));
        return;
    }
    // Kept to the end of the process: the web engine cannot be unloaded.
    void *handle
        = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle) {
        refuse(QStringLiteral("the web module (%1)").arg(lastLoaderError()));
        return;
    }
    // Clears any older error, so that the text logged below belongs to dlsym().
    dlerror();
    auto entry = reinterpret_cast<DWebModuleEntry>(dlsym(handle, kDWebModuleEntry));
    if (!entry) {
        refuse(QStringLiteral("the web module's entry %1 (%2)")
                   .arg(QLatin1String(kDWebModuleEntry), lastLoaderError()));
        return;
    }
    const DWebModuleApi *api = entry();
    // The version is compared before makeView is read, since the rest of the table has the
    // expected layout only in a matching build. A null table is logged as version 0.
    if (!api || api->version != kDWebModuleVersion || !api->makeView) {
        refuse(QStringLiteral("the web module of this build (%1 is of version %2, not %3)")
                   .arg(path)
                   .arg(api ? api->version : 0)
                   .arg(kDWebModuleVersion));
        return;
    }
    m_api = api;
}

void DWebModule::refuse(const QString &reason)
{
    m_error = reason;
    LOG(ERROR) << "web pages cannot be shown: " << reason.toStdString();
}

std::unique_ptr<DWebViewBackend> DWebModule::makeView(bool teacher, DWebViewBackendHost &host,
                                                      QWidget *parent) const
{
    // Silent, because refuse() has already logged the reason.
    if (!m_api)
        return nullptr;
    std::unique_ptr<DWebViewBackend> view(m_api->makeView(teacher, &host, parent));
    if (!view)
        LOG(ERROR) << "web page not shown: the web module made no view";
    return view;
}
