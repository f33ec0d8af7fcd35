#include "app/Util/dumplogcollection.h"

#include "app/Global/globalconstants.h"
#include "app/Util/crashrecord.h"
#include "roomcore/configmanager.h"
#include "roomcore/eventtracting.h"
#include "roomcore/globalmiscthread.h"
#include "roomcore/uploader.h"
#include "roomcore/uploadlogmanager.h"
#include "roomcore/usermanager.h"
#include "utilcore/pathutil.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QMetaObject>
#include <QVariant>

#include <quazip5/quazip.h>
#include <quazip5/quazipfile.h>
#include <quazip5/quazipnewinfo.h>

#include <glog/logging.h>

#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
const char kRecordFileName[] = "dumpfile";
constexpr qint64 kRecentMs = 86400000;
constexpr size_t kPathBytes = 4096;
constexpr size_t kRecordBytes = 16384;
} // namespace

struct DumpLogCollection::Prepared
{
    char path[kPathBytes] = {};
    char record[kRecordBytes] = {};
    size_t length = 0;
};

DumpLogCollection *DumpLogCollection::instance()
{
    static DumpLogCollection collection;
    return &collection;
}

DumpLogCollection::DumpLogCollection()
    : m_recordFolder(QCoreApplication::applicationDirPath())
    , m_slots(new Prepared[2])
{
    connect(UploadLogManager::instance(), &UploadLogManager::onNotifyUploadLog, this,
            &DumpLogCollection::onNotifyUploadLog);
    connect(ConfigManager::instance(), &ConfigManager::sigRoomInfoReady, this,
            &DumpLogCollection::updateCrashRecord);
    updateCrashRecord();
}

DumpLogCollection::~DumpLogCollection()
{
    // A crash during exit may still read the record; the slots stay.
}

QString DumpLogCollection::recordPath() const
{
    return m_recordFolder + QLatin1Char('/') + QLatin1String(kRecordFileName);
}

void DumpLogCollection::setRecordFolder(const QString &folder)
{
    m_recordFolder = folder;
    publish(m_record);
}

void DumpLogCollection::updateCrashRecord()
{
    const std::shared_ptr<ClassroomModel> room = ConfigManager::instance()->getRoomInfo();
    UserManager *user = UserManager::instance();
    const QStringList values { QStringLiteral("PCCrash"),
                               QString::number(room ? room->courseId : 0),
                               QString::number(room ? room->lessonId : 0),
                               QString::number(room ? room->liveId : 0),
                               QString::number(room ? room->classId : 0),
                               user->userId(),
                               UserManager::isTeacherRole() ? QStringLiteral("teacher")
                                                            : QStringLiteral("student"),
                               ConfigManager::instance()->getSessionId(),
                               QLatin1String(kAppVersion) };
    publish(CrashRecord::format(values));
}

void DumpLogCollection::publish(const QByteArray &record)
{
    m_record = record;
    Prepared &slot = m_slots[m_nextSlot];
    m_nextSlot = 1 - m_nextSlot;
    const QByteArray path = recordPath().toLocal8Bit();
    if (size_t(path.size()) >= kPathBytes || size_t(record.size()) > kRecordBytes) {
        LOG(WARNING) << "crash record too long, not prepared";
        m_ready.store(nullptr);
        return;
    }
    std::memset(slot.path, 0, kPathBytes);
    std::memcpy(slot.path, path.constData(), size_t(path.size()));
    std::memcpy(slot.record, record.constData(), size_t(record.size()));
    slot.length = size_t(record.size());
    m_ready.store(&slot);
}

void DumpLogCollection::writeCrashRecord()
{
    const Prepared *prepared = m_ready.load();
    if (!prepared)
        return;
    ::unlink(prepared->path);
    const int fd = ::open(prepared->path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    size_t written = 0;
    while (written < prepared->length) {
        const ssize_t n = ::write(fd, prepared->record + written, prepared->length - written);
        if (n <= 0)
            break;
        written += size_t(n);
    }
    ::close(fd);
}

void DumpLogCollection::reportCrashRecords()
{
    updateCrashRecord();
    QFile file(recordPath());
    if (!file.exists() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    LOG(INFO) << "add dump log";
    const QString text = QString::fromUtf8(file.readAll());
    file.close();
    int sent = 0;
    for (const QStringList &fields : CrashRecord::parse(text)) {
        if (fields.size() <= 8)
            continue;
        QMap<QString, QVariant> values;
        values.insert(QStringLiteral("courseId"), fields.at(1).toInt());
        values.insert(QStringLiteral("lessonId"), fields.at(2).toInt());
        values.insert(QStringLiteral("liveId"), fields.at(3).toLongLong());
        values.insert(QStringLiteral("classId"), fields.at(4).toInt());
        values.insert(QStringLiteral("userid"), fields.at(5));
        values.insert(QStringLiteral("role"), fields.at(6));
        values.insert(QStringLiteral("channelId"), fields.at(7));
        values.insert(QStringLiteral("version"), fields.at(8));
        EventTracting::sendCustomEvent(fields.at(0), values);
        ++sent;
    }
    removePath(recordPath());
    if (sent > 0)
        uploadLogs(false);
}

void DumpLogCollection::onNotifyUploadLog()
{
    uploadLogs(true);
}

void DumpLogCollection::uploadLogs(bool requested)
{
    LOG(INFO) << "uplaod log:" << (requested ? 1 : 0);
    GlobalMiscThread::instance()->postTask([this, requested] { zipAndUpload(requested); });
}

void DumpLogCollection::zipAndUpload(bool requested)
{
    const QString logDir = PathUtil::getClassAppDataLogDir();
    const QDateTime now = QDateTime::currentDateTime();
    const QString zipPath = logDir + now.toString(QStringLiteral("yyyy_MM_dd__hh_mm_ss_zzz"))
        + QStringLiteral(".zip");
    int entries = 0;
    const bool zipped = zipDirectories(
        zipPath, logDir, { now.toString(QStringLiteral("yyyy_MM_dd")), QStringLiteral("Fenz") },
        true, now, &entries);
    if (!zipped || entries == 0) {
        LOG(WARNING) << "log archive " << (zipped ? "is empty" : "failed") << ", nothing uploaded";
        removePath(zipPath);
        // Answered on the main thread, like the uploader's answer: the room's sync channel
        // is not for the worker thread.
        QMetaObject::invokeMethod(UploadLogManager::instance(), [requested] {
            UploadLogManager::instance()->uplaodLog(QString(), requested);
        });
        return;
    }
    Uploader::instance()->uploadZip(zipPath, true, [requested](const QString &result) {
        UploadLogManager::instance()->uplaodLog(result, requested);
    });
}

bool zipDirectories(const QString &zipPath, const QString &baseFolder,
                    const QStringList &subFolders, bool recentOnly, const QDateTime &zipTime,
                    int *entryCount)
{
    if (entryCount)
        *entryCount = 0;
    const QDateTime now = zipTime.isValid() ? zipTime : QDateTime::currentDateTime();
    QuaZip zip(zipPath);
    zip.setFileNameCodec("IBM866");
    if (!zip.open(QuaZip::mdCreate)) {
        LOG(WARNING) << zipPath.toStdString() << " can not open " << zip.getZipError();
        return false;
    }
    const QString base = QDir(baseFolder).absolutePath();
    QStringList folders;
    if (subFolders.isEmpty()) {
        folders << baseFolder;
    } else {
        for (const QString &sub : subFolders)
            folders << QDir(baseFolder).filePath(sub);
    }
    int added = 0;
    bool ok = true;
    for (const QString &folderPath : folders) {
        const QDir folder(folderPath);
        if (!folder.exists() || QFileInfo(folderPath).isSymLink()) {
            LOG(WARNING) << folder.absolutePath().toStdString() << " dir not exist";
            continue;
        }
        QStringList files;
        collectFiles(folder, files);
        for (const QString &path : files) {
            const QFileInfo info(path);
            if (!info.isFile() || info.isSymLink())
                continue;
            if (recentOnly && info.lastModified().msecsTo(now) >= kRecentMs)
                continue;
            const QString name
                = QDir::fromNativeSeparators(info.absoluteFilePath()).mid(base.size() + 1);
            QFile in(path);
            if (!in.open(QIODevice::ReadOnly)) {
                LOG(WARNING) << " inFile.open():" << in.errorString().toStdString();
                continue; // gone or unreadable: the other logs still go
            }
            QuaZipFile out(&zip);
            if (!out.open(QIODevice::WriteOnly, QuaZipNewInfo(name, path))) {
                LOG(WARNING) << " outFile.open():" << out.getZipError();
                ok = false;
                break;
            }
            while (!in.atEnd() && out.getZipError() == 0)
                out.write(in.read(64 * 1024));
            if (out.getZipError() != 0) {
                LOG(WARNING) << " outFile.putChar():" << out.getZipError();
                ok = false;
                break;
            }
            out.close();
            if (out.getZipError() != 0) {
                LOG(WARNING) << " outFile.close():" << out.getZipError();
                ok = false;
                break;
            }
            ++added;
        }
        if (!ok)
            break;
    }
    zip.close();
    if (zip.getZipError() != 0) {
        LOG(WARNING) << " zip.close():" << zip.getZipError();
        ok = false;
    }
    if (entryCount)
        *entryCount = added;
    return ok;
}

void collectFiles(const QDir &folder, QStringList &out)
{
    const QStringList names = folder.entryList(QDir::Dirs | QDir::Files | QDir::Hidden
                                                   | QDir::System | QDir::NoDotAndDotDot,
                                               QDir::Unsorted);
    for (const QString &name : names) {
        const QString path = folder.path() + QLatin1Char('/') + name;
        const QFileInfo info(path);
        if (info.isSymLink()) {
            LOG(WARNING) << path.toStdString() << " is a link, skipped";
            continue;
        }
        if (info.isDir())
            collectFiles(QDir(path), out);
        else if (info.isFile())
            out << QDir::toNativeSeparators(path);
    }
}

bool removePath(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return false;
    if (info.isDir() && !info.isSymLink())
        return QDir(path).removeRecursively();
    return QFile::remove(path);
}
