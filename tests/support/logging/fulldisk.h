#pragma once

// A real full disk for a test: a small tmpfs mounted on a temporary folder, filled to the
// last byte by one file, and freed again by deleting it.  Mounting needs root (CI and the
// developers' machines run tests as root); without it the test skips.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class FullDisk
{
public:
    // Mounts a tmpfs of `sizeKiB` on a folder in /tmp (short, for local sockets).
    explicit FullDisk(int sizeKiB = 4096)
        : m_folder(QStringLiteral("/tmp/tarvin-full-XXXXXX"))
    {
        m_mounted = m_folder.isValid()
            && QProcess::execute(QStringLiteral("mount"),
                                 { QStringLiteral("-t"), QStringLiteral("tmpfs"),
                                   QStringLiteral("-o"), QStringLiteral("size=%1k").arg(sizeKiB),
                                   QStringLiteral("tmpfs"), m_folder.path() })
                == 0;
    }

    ~FullDisk()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), { QStringLiteral("-l"), m_folder.path() });
    }

    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

    bool isMounted() const { return m_mounted; }
    QString path() const { return m_folder.path(); }
    QString filePath(const QString &name) const { return m_folder.filePath(name); }

    // Writes until the file system refuses a byte more; true when it did.
    bool fill()
    {
        QFile filler(fillerPath());
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size()) { }
        while (filler.write("x", 1) == 1) { }
        return true;
    }

    bool free() { return QFile::remove(fillerPath()); }

private:
    QString fillerPath() const { return m_folder.filePath(QStringLiteral("filler")); }

    QTemporaryDir m_folder;
    bool m_mounted = false;
};
