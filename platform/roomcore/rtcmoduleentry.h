#pragma once

#include <QString>

// Opens a module of Roomcore's (a library beside Roomcore's own, kept to the end of the
// process) and finds its entry function.  Null with the reason in error when the name is
// not absolute, the file cannot be opened or it has no such entry.
void *openRtcModuleEntry(const QString &path, const char *entry, QString *error);
