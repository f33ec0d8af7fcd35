/*
 * Writes the entries to an archive in a temporary directory with QuaZip, then returns the finished
 * file's bytes.
 */
#include "zip/ziptesting.h"

#include <QFile>
#include <QTemporaryDir>

#include <quazip5/quazip.h>
#include <quazip5/quazipfile.h>
#include <quazip5/quazipnewinfo.h>

namespace ZipTesting {

QByteArray zip(const Entries &entries)
{
    // Removes the directory and the archive on every return.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("made.zip"));
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return QByteArray();
    for (const auto &entry : entries) {
        QuaZipFile out(&zip);
        if (!out.open(QIODevice::WriteOnly, QuaZipNewInfo(entry.first)))
            return QByteArray();
        out.write(entry.second);
        out.close();
    }
    // Closing writes the zip's central directory, so the file must not be read back before this.
    zip.close();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

} // namespace ZipTesting
