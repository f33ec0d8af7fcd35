#pragma once

#include "roomcore/roomcore_global.h"

#include <QByteArray>
#include <QString>

// The folder whose files the embedded room's class server serves.  A request's path names
// a file inside it; a path that would leave it (a ".." step, a backslash, a link pointing
// outside) or that names no regular file is refused.
class ROOMCORE_EXPORT LocalMaterialFolder
{
public:
    explicit LocalMaterialFolder(const QString &root = QString());

    QString root() const { return m_root; }
    // The file a path below the folder names ("slides/1.png", percent-decoded), or empty
    // with the reason; a path naming a folder means its "index.html".
    QString filePath(const QString &relative, QString *reason = nullptr) const;
    // The content type answered for a file, by its suffix.
    static QByteArray contentType(const QString &fileName);

private:
    QString m_root; // canonical, no trailing separator; empty: serves nothing
};
