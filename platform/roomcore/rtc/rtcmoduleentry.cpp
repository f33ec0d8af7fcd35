#include "rtcmoduleentry.h"

#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

namespace {

QString lastLoaderError()
{
    const char *text = dlerror();
    return text ? QString::fromLocal8Bit(text) : QStringLiteral("no reason given");
}

} // namespace

void *openRtcModuleEntry(const QString &path, const char *entry, QString *error)
{
    if (!QFileInfo(path).isAbsolute()) {
        // A bare name would send the loader searching its own paths.
        *error = QStringLiteral("not an absolute file name: \"%1\"").arg(path);
        return nullptr;
    }
    // Kept to the end of the process: what a module loads (GStreamer, GL drivers) cannot
    // be unloaded.
    void *handle
        = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle) {
        *error = lastLoaderError();
        return nullptr;
    }
    dlerror();
    void *function = dlsym(handle, entry);
    if (!function) {
        *error = QStringLiteral("no entry %1 (%2)").arg(QLatin1String(entry), lastLoaderError());
        return nullptr;
    }
    return function;
}
