/*
 * Keeps a crash record ready for writing at any moment, sends records left by earlier crashes as
 * events, and zips and uploads the logs. updateCrashRecord gathers the room and user values, and
 * publish lays them out in one of two fixed slots that s_ready points to, which is where
 * writeCrashRecord takes them from. reportCrashRecords reads the files back, sends them and starts
 * an upload, as does a notification from UploadLogManager. The zipping runs as a task of
 * GlobalMiscThread, and its outcome goes to UploadLogManager.
 */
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

#include <atomic>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

const char kRecordFileName[] = "dumpfile";
// One day in milliseconds: the age at which a log file is no longer packed.
constexpr qint64 kRecentMs = 86400000;
constexpr size_t kPathBytes = 4096;
constexpr size_t kRecordBytes = 16384;
constexpr int kPlaces = 2; // the program folder, then the application-data folder

// Writes the whole record into `temp`, then renames it to `path`.  System calls only.
bool writeRecordAt(const char *temp, const char *path, const char *record, size_t length)
{
    // publish leaves a place empty when its path is too long; false makes the caller go on to the
    // next place.
    if (temp[0] == '\0')
        return false;
    const int fd = ::open(temp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    size_t written = 0;
    while (written < length) {
        const ssize_t n = ::write(fd, record + written, length - written);
        if (n <= 0)
            break;
        written += size_t(n);
    }
    // The data is flushed to disk before the rename, so that the final name does not come to stand
    // for content that was not yet stored.
    const bool complete = written == length && ::fsync(fd) == 0;
    ::close(fd);
    // Any failure removes the temporary file, and a record already at the target stays as it was.
    if (!complete || ::rename(temp, path) != 0) {
        ::unlink(temp);
        return false;
    }
    return true;
}

} // namespace

// Everything writeCrashRecord needs, in plain arrays of fixed size, so that reading it allocates
// nothing. The paths end in NUL; the record does not have to, since length gives its size.
struct DumpLogCollection::Prepared
{
    char temp[kPlaces][kPathBytes] = {};
    char path[kPlaces][kPathBytes] = {};
    char record[kRecordBytes] = {};
    size_t length = 0;
};

namespace {
// The record the crash callback writes; null while none is prepared.
std::atomic<const void *> s_ready { nullptr };
} // namespace

DumpLogCollection *DumpLogCollection::instance()
{
    static DumpLogCollection collection;
    return &collection;
}

DumpLogCollection::DumpLogCollection()
    : m_programFolder(QCoreApplication::applicationDirPath())
    , m_dataFolder(PathUtil::getClassAppDataDir())
    , m_slots(new Prepared[2])
{
    connect(UploadLogManager::instance(), &UploadLogManager::onNotifyUploadLog, this,
            &DumpLogCollection::onNotifyUploadLog);
    connect(ConfigManager::instance(), &ConfigManager::sigRoomInfoReady, this,
            &DumpLogCollection::updateCrashRecord);
    // Prepares a first record at once, so that a crash before the room information arrives also
    // leaves one.
    updateCrashRecord();
}

DumpLogCollection::~DumpLogCollection()
{
    // A crash during exit may still read the record; the slots stay.
}

// The order counts: publish fills the slot's places from this list, so writeCrashRecord tries the
// program folder first. The list must hold kPlaces entries.
QStringList DumpLogCollection::recordPaths() const
{
    return { QDir(m_programFolder).filePath(QLatin1String(kRecordFileName)),
             QDir(m_dataFolder).filePath(QLatin1String(kRecordFileName)) };
}

void DumpLogCollection::setRecordFolders(const QString &programFolder, const QString &dataFolder)
{
    m_programFolder = programFolder;
    m_dataFolder = dataFolder;
    // The slot holds finished paths, so new folders take effect only when the record is published
    // again.
    publish(m_record);
}

void DumpLogCollection::updateCrashRecord()
{
    const std::shared_ptr<ClassroomModel> room = ConfigManager::instance()->getRoomInfo();
    UserManager *user = UserManager::instance();
    // The position of each value is its meaning: reportCrashRecords reads the same nine by index,
    // so a change here needs the same change there. Without a room the four ids are 0.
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

// Fills the slot that is not in use and then points s_ready to it. A callback that had already
// picked up the other slot goes on reading unchanged data. m_record and m_nextSlot have no lock,
// so calls must not overlap.
void DumpLogCollection::publish(const QByteArray &record)
{
    m_record = record;
    Prepared &slot = m_slots[m_nextSlot];
    m_nextSlot = 1 - m_nextSlot;
    // From here until the final store no record is on offer, so a crash in between writes none
    // rather than a half-filled one. A record that is too long leaves it that way.
    s_ready.store(nullptr);
    if (size_t(record.size()) > kRecordBytes) {
        LOG(WARNING) << "crash record too long, not prepared";
        return;
    }
    const QStringList paths = recordPaths();
    // The process id keeps two running instances from writing to the same temporary file; process
    // 1234 uses dumpfile.1234.tmp.
    const QString tempSuffix = QStringLiteral(".%1.tmp").arg(QCoreApplication::applicationPid());
    for (int place = 0; place < kPlaces; ++place) {
        const QByteArray path = QFile::encodeName(paths.at(place));
        const QByteArray temp = QFile::encodeName(paths.at(place) + tempSuffix);
        std::memset(slot.path[place], 0, kPathBytes);
        std::memset(slot.temp[place], 0, kPathBytes);
        // Checking temp is enough, as it is path plus a suffix. A size equal to kPathBytes is
        // refused too, because the NUL needs the last byte.
        if (size_t(temp.size()) >= kPathBytes) {
            LOG(WARNING) << "crash record path too long: " << paths.at(place).toStdString();
            continue; // this place stays empty and is passed over
        }
        std::memcpy(slot.path[place], path.constData(), size_t(path.size()));
        std::memcpy(slot.temp[place], temp.constData(), size_t(temp.size()));
    }
    std::memcpy(slot.record, record.constData(), size_t(record.size()));
    slot.length = size_t(record.size());
    // This store comes last: it makes the slot visible to the crash callback, so all its fields
    // must be filled by then.
    s_ready.store(&slot);
}

void DumpLogCollection::writeCrashRecord()
{
    const auto *prepared = static_cast<const Prepared *>(s_ready.load());
    if (!prepared)
        return;
    // The first place that takes the record ends the loop, so the application-data folder is used
    // only when the program folder fails.
    for (int place = 0; place < kPlaces; ++place) {
        if (writeRecordAt(prepared->temp[place], prepared->path[place], prepared->record,
                          prepared->length))
            return;
    }
}

void DumpLogCollection::reportCrashRecords()
{
    updateCrashRecord();
    int sent = 0;
    for (const QString &path : recordPaths()) {
        QFile file(path);
        if (!file.exists() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        LOG(INFO) << "add dump log";
        const QString text = QString::fromUtf8(file.readAll());
        file.close();
        // The file is deleted before its records are sent. If it stayed, the same crash would be
        // reported again on the next call, so a file that cannot be deleted is not sent at all.
        if (!removePath(path)) {
            LOG(WARNING) << "crash record cannot be deleted, not sent: " << path.toStdString();
            continue;
        }
        for (const QStringList &fields : CrashRecord::parse(text)) {
            // Index 8 is read below, so a record needs at least nine values; shorter ones are
            // passed over. An id that is not a number becomes 0.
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
    }
    // One upload covers all the records found, and without a sent record there is none.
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
    // Packing reads and compresses files, so it is left to the worker thread. Capturing this is
    // possible because the collection is a static object that lasts until exit.
    GlobalMiscThread::instance()->postTask([this, requested] { zipAndUpload(requested); });
}

void DumpLogCollection::zipAndUpload(bool requested)
{
    const QString logDir = PathUtil::getClassAppDataLogDir();
    // This one moment gives the archive its name, picks the dated folder and sets the age limit,
    // so the three agree even when midnight passes during the work.
    const QDateTime now = QDateTime::currentDateTime();
    // No separator is added here, so logDir must end in one. The archive then lies beside the
    // packed sub-folders and not in them, and does not pack itself.
    const QString zipPath = logDir + now.toString(QStringLiteral("yyyy_MM_dd__hh_mm_ss_zzz"))
        + QStringLiteral(".zip");
    int entries = 0;
    const bool zipped = zipDirectories(
        zipPath, logDir, { now.toString(QStringLiteral("yyyy_MM_dd")), QStringLiteral("Fenz") },
        true, now, &entries);
    // zipDirectories also succeeds when the folders are missing or hold nothing recent, so the
    // entry count is checked as well. In both cases the useless archive is removed and an empty
    // result is answered, so that a request does not stay open.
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

// Packs the files below the given sub-folders, or below baseFolder itself when none are named.
// Missing folders and unreadable files are passed over, while an error of the archive ends the
// work and gives false. A failed archive stays on disk for the caller to remove.
bool zipDirectories(const QString &zipPath, const QString &baseFolder,
                    const QStringList &subFolders, bool recentOnly, const QDateTime &zipTime,
                    int *entryCount)
{
    // Set before anything can fail, so the caller's count is defined on every return.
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
        // The list is complete before packing starts; a file that vanishes in the meantime is
        // caught by the checks below.
        collectFiles(folder, files);
        for (const QString &path : files) {
            const QFileInfo info(path);
            if (!info.isFile() || info.isSymLink())
                continue;
            // A file modified exactly 24 hours ago is already left out. One with a time in the
            // future gives a negative age and is packed.
            if (recentOnly && info.lastModified().msecsTo(now) >= kRecentMs)
                continue;
            // Cuts the base folder and the slash after it: with base /data/log, the file
            // /data/log/2024_03_05/a.log is stored as 2024_03_05/a.log.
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
            // Copies in pieces of 64 KiB, so a large log is not held in memory as a whole.
            while (!in.atEnd() && out.getZipError() == 0)
                out.write(in.read(64 * 1024));
            if (out.getZipError() != 0) {
                LOG(WARNING) << " outFile.putChar():" << out.getZipError();
                ok = false;
                break;
            }
            out.close();
            // Closing finishes the entry and can fail by itself, so the error is asked for again
            // before the file is counted.
            if (out.getZipError() != 0) {
                LOG(WARNING) << " outFile.close():" << out.getZipError();
                ok = false;
                break;
            }
            ++added;
        }
        // The break above leaves only the loop over files; this one also ends the loop over
        // folders.
        if (!ok)
            break;
    }
    // Runs after an entry error too. Closing writes the archive's directory, without which the
    // entries cannot be found, so its error counts as a failure of the whole.
    zip.close();
    if (zip.getZipError() != 0) {
        LOG(WARNING) << " zip.close():" << zip.getZipError();
        ok = false;
    }
    if (entryCount)
        *entryCount = added;
    return ok;
}

// Adds to out without clearing it and calls itself for each sub-folder, in no particular order.
void collectFiles(const QDir &folder, QStringList &out)
{
    const QStringList names = folder.entryList(QDir::Dirs | QDir::Files | QDir::Hidden
                                                   | QDir::System | QDir::NoDotAndDotDot,
                                               QDir::Unsorted);
    for (const QString &name : names) {
        const QString path = folder.path() + QLatin1Char('/') + name;
        const QFileInfo info(path);
        // Links are left out before the folder test, because isDir follows them: a link to a
        // parent folder would make the recursion go round in circles.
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

// True only when something was there and is now gone. An empty path is refused, and a folder goes
// with its whole content.
bool removePath(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    // exists follows links and is false for one whose target is missing, so isSymLink is needed to
    // remove such a link as well.
    if (!info.exists() && !info.isSymLink())
        return false;
    // A link to a folder goes to QFile::remove, which deletes the link and leaves the folder's
    // content alone.
    if (info.isDir() && !info.isSymLink())
        return QDir(path).removeRecursively();
    return QFile::remove(path);
}
