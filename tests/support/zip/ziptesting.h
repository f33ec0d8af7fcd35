#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace ZipTesting {

// Entry names (paths inside the archive, as given) and their contents.
using Entries = QList<QPair<QString, QByteArray>>;

// The bytes of a zip archive holding the entries in their order; empty when it cannot be
// made.
QByteArray zip(const Entries &entries);

} // namespace ZipTesting
