/*
 * Fetches files over HTTP into local files and unpacks those marked as packages. addTask opens a
 * QSaveFile, starts the request and stores both in m_tasks under the caller's DownloadInfo
 * pointer. onReadyRead feeds each piece to the file and the MD5; onFinished checks the result,
 * commits it, unpacks a package and ends through finish. Both handlers look the pointer up in
 * m_tasks first, so taking an entry out is what ends a task, and discard then releases what the
 * entry owned.
 */
#include "downloadmanager.h"

#include "roomcore/localclassaccess.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTimer>
#include <QUrl>

#include <utility>

#include <quazip5/quazip.h>
#include <quazip5/quazipfile.h>

namespace download {

bool isSafeName(const QString &name)
{
    // The test for ".." looks anywhere in the name, so "a..b" is refused as well as "..".
    if (name.isEmpty() || name == QLatin1String(".") || name.contains(QLatin1String("..")))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':')
            || c.unicode() < 0x20)
            return false;
    }
    return true;
}

QString packageFolder(const DownloadInfo &info)
{
    QString folder = info.file;
    if (folder.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive))
        folder.chop(4);
    return folder;
}

} // namespace download

namespace {

// The entry's path below the folder, or an empty text when it would leave the folder.
QString entryPath(const QString &folder, const QString &entry)
{
    QString name = entry;
    // Backslashes are unified first, so that the checks below see every separator an entry may
    // use.
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char(':')))
        return QString();
    for (const QString &part : name.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".."))
            return QString();
    }
    const QString root = QDir::cleanPath(folder);
    const QString path = QDir::cleanPath(root + QLatin1Char('/') + name);
    // The added slash keeps "/tmp/pkgs" from passing as inside "/tmp/pkg". An entry such as "./",
    // which cleans to the folder itself, fails here too and gives an empty text.
    if (!path.startsWith(root + QLatin1Char('/')))
        return QString();
    return path;
}

} // namespace

// error must point to a string, as every failure writes its reason there. A failure in the
// unpacking loop leaves the entries already written; onFinished removes the folder in that case.
bool unpackZip(const QString &zipPath, const QString &folder, QString *error)
{
    QuaZip zip(zipPath);
    if (!zip.open(QuaZip::mdUnzip)) {
        *error = QStringLiteral("not a zip: %1").arg(zip.getZipError());
        return false;
    }
    // Every name is checked before the first byte is written.
    const QStringList names = zip.getFileNameList();
    for (const QString &name : names) {
        if (entryPath(folder, name).isEmpty()) {
            *error = QStringLiteral("entry outside the folder: ") + name;
            return false;
        }
    }
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("cannot make ") + folder;
        return false;
    }
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        const QString name = zip.getCurrentFileName();
        const QString path = entryPath(folder, name);
        if (path.isEmpty()) {
            *error = QStringLiteral("entry outside the folder: ") + name;
            return false;
        }
        if (name.endsWith(QLatin1Char('/')) || name.endsWith(QLatin1Char('\\'))) {
            QDir().mkpath(path);
            continue;
        }
        // A zip need not list a directory before the files in it, so the parent is made here.
        QDir().mkpath(QFileInfo(path).absolutePath());
        // QuaZipFile reads the entry the zip currently stands on, so it lives for one pass and is
        // gone before goToNextFile moves on.
        QuaZipFile in(&zip);
        QFile out(path);
        if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)) {
            *error = QStringLiteral("cannot unpack ") + name;
            return false;
        }
        char buffer[64 * 1024];
        qint64 read = 0;
        // Copied in pieces, so the size of an entry does not set the memory needed: 150000 bytes
        // can go as 65536, 65536 and 18928.
        while ((read = in.read(buffer, sizeof buffer)) > 0) {
            if (out.write(buffer, read) != read) {
                *error = QStringLiteral("cannot write ") + path;
                return false;
            }
        }
        if (read < 0 || in.getZipError() != UNZ_OK) {
            *error = QStringLiteral("broken entry ") + name;
            return false;
        }
    }
    return true;
}

DownloadManager *DownloadManager::instance()
{
    static DownloadManager manager;
    return &manager;
}

DownloadManager::DownloadManager()
{
    qRegisterMetaType<download::DownloadInfo *>();
    qRegisterMetaType<download::TaskResult>();
}

DownloadManager::~DownloadManager()
{
    abortAll();
}

void DownloadManager::addTask(download::DownloadInfo *info)
{
    if (!info || m_tasks.contains(info))
        return;
    if (!download::isSafeName(info->name) || info->file.isEmpty()) {
        qWarning("download refused, bad name: %s", qPrintable(info->name));
        QTimer::singleShot(0, this,
                           [this, info] { emit sigTaskFinished(info, download::WriteError); });
        return;
    }
    Task task;
    QDir().mkpath(QFileInfo(info->file).absolutePath());
    // QSaveFile writes to a temporary file until commit(), so an existing file at this path
    // survives a failed download.
    task.file = new QSaveFile(info->file);
    if (!task.file->open(QIODevice::WriteOnly)) {
        qWarning("download cannot write %s", qPrintable(info->file));
        delete task.file;
        QTimer::singleShot(0, this,
                           [this, info] { emit sigTaskFinished(info, download::WriteError); });
        return;
    }
    QNetworkRequest request { QUrl(info->url) };
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    LocalClassAccess::sign(&request); // the embedded room's server answers only its own
    // What is still downloading when the application quits is cancelled first.
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &DownloadManager::abortAll,
                Qt::UniqueConnection);
    if (!m_network) // owned by the application so that it goes before the event loop does
        m_network = new QNetworkAccessManager(QCoreApplication::instance());
    task.md5 = new QCryptographicHash(QCryptographicHash::Md5);
    task.reply = m_network->get(request);
    // The map's copy owns the reply, file and hash from here on. It goes in before the signals are
    // connected, since the handlers find their task there.
    m_tasks.insert(info, task);
    qInfo("download start %s", qPrintable(info->url));
    connect(task.reply, &QNetworkReply::readyRead, this, [this, info] { onReadyRead(info); });
    connect(task.reply, &QNetworkReply::finished, this, [this, info] { onFinished(info); });
}

void DownloadManager::removeTask(download::DownloadInfo *info)
{
    auto it = m_tasks.find(info);
    if (it == m_tasks.end())
        return;
    Task task = it.value();
    m_tasks.erase(it);
    discard(task, false);
}

void DownloadManager::abortAll()
{
    const QHash<download::DownloadInfo *, Task> tasks = std::exchange(m_tasks, {});
    for (Task task : tasks)
        discard(task, false);
}

bool DownloadManager::isMaterialReady(const download::DownloadInfo *info) const
{
    if (!info || !download::isSafeName(info->name)
        || m_tasks.contains(const_cast<download::DownloadInfo *>(info)))
        return false;
    // For a package the zip itself does not count, since onFinished deletes it after unpacking.
    if (info->package)
        return QFileInfo(download::packageFolder(*info)).isDir();
    const QFileInfo file(info->file);
    return file.isFile() && file.size() > 0;
}

bool DownloadManager::isRunning(const download::DownloadInfo *info) const
{
    return m_tasks.contains(const_cast<download::DownloadInfo *>(info));
}

void DownloadManager::onReadyRead(download::DownloadInfo *info)
{
    auto it = m_tasks.find(info);
    if (it == m_tasks.end())
        return;
    const QByteArray data = it->reply->readAll();
    if (data.isEmpty())
        return;
    // A short write spoils the file for good: cancelWriting makes the later commit() fail, which
    // onFinished reports as WriteError.
    if (it->file->write(data) != data.size())
        it->file->cancelWriting();
    it->md5->addData(data);
    it->received += data.size();
    // Reported on every piece that arrives; the network layer's own progress signal is
    // held back when pieces come close together.
    const QVariant length = it->reply->header(QNetworkRequest::ContentLengthHeader);
    // Emitted last, as a handler may drop the task and leave the iterator dangling. The total is
    // -1 when the server gave no length.
    emit sigDownloadProcess(info, it->received, length.isValid() ? length.toLongLong() : -1);
}

void DownloadManager::onFinished(download::DownloadInfo *info)
{
    auto it = m_tasks.find(info);
    if (it == m_tasks.end())
        return;
    // Takes the bytes still waiting in the reply, so that file and digest are complete before the
    // checks.
    onReadyRead(info);
    // A handler of the last progress report may have dropped the task.
    it = m_tasks.find(info);
    if (it == m_tasks.end())
        return;
    Task task = it.value();
    if (task.reply->error() != QNetworkReply::NoError) {
        qWarning("download failed %s: %s", qPrintable(info->url),
                 qPrintable(task.reply->errorString()));
        finish(info, download::NetworkError);
        return;
    }
    const QByteArray givenMd5 = task.reply->rawHeader("Content-MD5").trimmed();
    // Without the header the check is skipped. Otherwise its base64 text is decoded and compared
    // with the raw 16-byte digest. This comes before commit(), so a mismatch leaves an earlier
    // file in place.
    if (!givenMd5.isEmpty() && QByteArray::fromBase64(givenMd5) != task.md5->result()) {
        qWarning("download refused %s: its MD5 is not %s", qPrintable(info->url),
                 givenMd5.constData());
        finish(info, download::Md5Error);
        return;
    }
    if (!task.file->commit()) {
        qWarning("download cannot write %s", qPrintable(info->file));
        finish(info, download::WriteError);
        return;
    }
    if (!info->package) {
        finish(info, download::Success);
        return;
    }
    const QString folder = download::packageFolder(*info);
    const QString staging = folder + QStringLiteral(".unpacking");
    // Leftovers of an interrupted unpacking would otherwise mix with the new entries.
    QDir(staging).removeRecursively();
    QString error;
    const bool unpacked = unpackZip(info->file, staging, &error);
    // The zip goes whether unpacking worked or not. For a package file without the ".zip" suffix,
    // folder equals this very path, so the file must be gone before the rename below.
    QFile::remove(info->file);
    if (!unpacked) {
        qWarning("package refused %s: %s", qPrintable(info->url), qPrintable(error));
        QDir(staging).removeRecursively();
        finish(info, download::UnpackError);
        return;
    }
    // The rename does not replace an existing folder, so the previous one goes first, but only
    // once the new one is fully unpacked.
    QDir(folder).removeRecursively();
    if (!QDir().rename(staging, folder)) {
        QDir(staging).removeRecursively();
        finish(info, download::WriteError);
        return;
    }
    finish(info, download::Success);
}

void DownloadManager::finish(download::DownloadInfo *info, download::TaskResult result)
{
    // Taken out before the signal, so that in a handler isRunning is false and the same info can
    // be added again. Nothing here reads info after the emit.
    Task task = m_tasks.take(info);
    discard(task, true);
    qInfo("download finished %s result:%d", qPrintable(info->url), int(result));
    emit sigTaskFinished(info, result);
}

void DownloadManager::discard(Task &task, bool fromReply)
{
    if (task.reply) {
        // abort() can emit finished at once; disconnecting first keeps onFinished from running on
        // a task that is being torn down.
        task.reply->disconnect();
        // Aborting tells the HTTP thread to drop what it keeps for the request.  A reply
        // is deleted at once unless its own signal is being delivered.
        task.reply->abort();
        if (fromReply)
            task.reply->deleteLater();
        else
            delete task.reply;
        task.reply = nullptr;
    }
    if (task.file) {
        task.file->cancelWriting(); // a committed file stays; an open one is dropped
        delete task.file;
        task.file = nullptr;
    }
    delete task.md5;
    task.md5 = nullptr;
}
