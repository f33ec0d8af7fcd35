#pragma once

#include <QString>

// Opens a module of Roomcore's (a library beside Roomcore's own, kept to the end of the
// process) and finds its entry function.  Null with the reason in error when the name is
// not absolute, the file cannot be opened or it has no such entry.
void *openRtcModuleEntry(const QString &path, const char *entry, QString *error);

// The table a module's entry returns, when the module opens and its table is of this
// build (its "version" is version).  Null otherwise, with what is wrong in error, to follow
// the module's name: "(<why it did not open>)" or "of this build (<path> is of version n,
// not m)".
template<typename Api>
const Api *openRtcModuleApi(const QString &path, const char *entry, int version, QString *error)
{
    QString reason;
    auto function = reinterpret_cast<const Api *(*)()>(openRtcModuleEntry(path, entry, &reason));
    if (!function) {
        *error = QStringLiteral("(%1)").arg(reason);
        return nullptr;
    }
    const Api *api = function();
    if (!api || api->version != version) {
        *error = QStringLiteral("of this build (%1 is of version %2, not %3)")
                     .arg(path)
                     .arg(api ? api->version : 0)
                     .arg(version);
        return nullptr;
    }
    return api;
}
