#pragma once

#include "roomcore/roomcore_global.h"

#include <QHash>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QString>

class QCryptographicHash;
class QNetworkAccessManager;
class QNetworkReply;
class QSaveFile;

namespace download {

// One download task.  The caller creates it and keeps it alive while the task runs; the
// signals carry the same pointer back.
struct DownloadInfo
{
    QString url;
    QString name; // base name of the result, as the server named it
    QString file; // local file to write
    bool package = false; // a zip, unpacked into the folder of the same name without ".zip"
};

enum TaskResult {
    Success = 0,
    NetworkError = 1, // the download failed
    WriteError = 2, // the file could not be written, or its name is refused
    Md5Error = 3, // the bytes are not those whose MD5 the server gave (Content-MD5)
    UnpackError = 4, // the package is not a zip, or an entry would land outside its folder
};

// A name from the server that is used as one component of a local path: not empty, no
// separator, no "..", no drive colon.
ROOMCORE_EXPORT bool isSafeName(const QString &name);
// The folder a package unpacks into: its file without the ".zip" suffix.
ROOMCORE_EXPORT QString packageFolder(const DownloadInfo &info);

} // namespace download

// Downloads files and zip packages over HTTP, each into its local file, unpacking
// packages next to it.  A package lands in "<name>.unpacking" first and takes its name
// only once every entry is written, so a half-unpacked folder never looks ready.  When the
// server names the MD5 of what it sends (the "Content-MD5" header, the digest in base64),
// bytes with another MD5 are dropped before anything is kept or unpacked (Md5Error).
class ROOMCORE_EXPORT DownloadManager : public QObject
{
    Q_OBJECT
public:
    static DownloadManager *instance();
    ~DownloadManager() override;

    // Queues the task; a task already running is left alone.  A name that is refused
    // finishes with WriteError on the next turn of the event loop.
    void addTask(download::DownloadInfo *info);
    // Drops the task: no further signal comes for it and its partial file is removed.
    void removeTask(download::DownloadInfo *info);
    // The result is already on disk: the file, or for a package its unpacked folder.
    bool isMaterialReady(const download::DownloadInfo *info) const;
    bool isRunning(const download::DownloadInfo *info) const;

signals:
    void sigDownloadProcess(download::DownloadInfo *info, qint64 received, qint64 total);
    void sigTaskFinished(download::DownloadInfo *info, download::TaskResult result);

private:
    struct Task
    {
        QNetworkReply *reply = nullptr;
        QSaveFile *file = nullptr;
        QCryptographicHash *md5 = nullptr; // of the bytes received
        qint64 received = 0;
    };

    DownloadManager();
    void onReadyRead(download::DownloadInfo *info);
    void onFinished(download::DownloadInfo *info);
    void finish(download::DownloadInfo *info, download::TaskResult result);
    void abortAll();
    static void discard(Task &task, bool fromReply);

    QPointer<QNetworkAccessManager> m_network;
    QHash<download::DownloadInfo *, Task> m_tasks;
};

// Unpacks a zip into folder (created when missing).  Refuses, before writing anything, a
// zip that cannot be read or holds an entry whose path is absolute or leaves the folder.
ROOMCORE_EXPORT bool unpackZip(const QString &zipPath, const QString &folder, QString *error);

Q_DECLARE_METATYPE(download::DownloadInfo *)
Q_DECLARE_METATYPE(download::TaskResult)
