/*
 * Exercises the way from a crash to its report: a record file is written, read back at the next
 * start, sent as an event and deleted, and then the logs are zipped and uploaded. One test really
 * crashes a helper program in a child process; the others write records and logs themselves.
 * Results are observed through recorded events, the room journal and a transport that keeps the
 * frames sent. Uploads run partly on a worker thread and report back through the event loop, so
 * tests wait for the worker or poll before they look. The objects under test are process-wide,
 * which is why init resets them before each test.
 */
#include "app/Util/crashrecord.h"
#include "app/Util/dumplogcollection.h"
#include "roomcore/datacenter.h"
#include "roomcore/eventtracting.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/roomjournal.h"
#include "roomcore/syncchannel.h"
#include "roomcore/syncmessage.h"
#include "roomcore/uploadlogmanager.h"
#include "roomcore/usermanager.h"
#include "roomcore/workerwait.h"
#include "utilcore/pathutil.h"
#include "paths/testpaths.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QRegularExpression>
#include <QUrl>

#include <quazip5/quazip.h>
#include <quazip5/quazipfile.h>

#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <memory>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// A failing check in here returns from this helper alone: the calling test is marked as failed but
// carries on.
void writeFile(const QString &path, const QByteArray &content,
               const QDateTime &modified = QDateTime())
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    // Bytes still buffered would be written on close and would renew the modification time set
    // below.
    file.flush();
    if (modified.isValid())
        QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
}

// Sorted, so that tests can compare lists without depending on the order in which the archive was
// filled. An archive that won't open gives a marker entry, which can't be mistaken for an empty
// archive.
QStringList entriesOf(const QString &zipPath)
{
    QuaZip zip(zipPath);
    zip.setFileNameCodec("IBM866");
    if (!zip.open(QuaZip::mdUnzip))
        return { QStringLiteral("<cannot open>") };
    QStringList names = zip.getFileNameList();
    names.sort();
    return names;
}

// An archive or entry that can't be read gives the same empty result as an entry without content,
// so callers compare with text that isn't empty.
QByteArray entryContent(const QString &zipPath, const QString &name)
{
    QuaZip zip(zipPath);
    zip.setFileNameCodec("IBM866");
    if (!zip.open(QuaZip::mdUnzip) || !zip.setCurrentFile(name))
        return QByteArray();
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

QVector<EventTracting::Event> crashEvents()
{
    QVector<EventTracting::Event> found;
    // The recorder was cleared in init, so these are the events since the current test began;
    // kinds other than Custom are passed over.
    for (const EventTracting::Event &event : RoomcoreTesting::events()) {
        if (event.kind == EventTracting::Kind::Custom)
            found << event;
    }
    return found;
}

// A child process of this test: the program with its arguments and environment, with its
// standard error in a file, under another user when uid is not -1.
struct Child
{
    QString program;
    QStringList arguments;
    QStringList environment; // NAME=value, over this process's
    long uid = -1; // with its group of the same number
    QString standardErrorFile;
};

// The child's wait status, or -1 when it did not end within 30 s.
int runChild(const Child &child)
{
    // These lists own the bytes to which argv and envp point, so they must stay alive and
    // unchanged until the child has called execve.
    QList<QByteArray> argvBytes { QFile::encodeName(child.program) };
    for (const QString &argument : child.arguments)
        argvBytes << argument.toLocal8Bit();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Splits at the first '=' and keeps later ones in the value: "A=b=c" sets A to "b=c". An entry
    // replaces an inherited variable of the same name.
    for (const QString &entry : child.environment)
        environment.insert(entry.section(QLatin1Char('='), 0, 0),
                           entry.section(QLatin1Char('='), 1));
    QList<QByteArray> envBytes;
    for (const QString &entry : environment.toStringList())
        envBytes << entry.toLocal8Bit();
    // Everything that allocates is done before the fork. The test process has several threads, and
    // its child may call just async-signal-safe functions until execve.
    std::vector<char *> argv;
    for (QByteArray &bytes : argvBytes)
        argv.push_back(bytes.data());
    // execve finds the end of both arrays by their null pointer.
    argv.push_back(nullptr);
    std::vector<char *> envp;
    for (QByteArray &bytes : envBytes)
        envp.push_back(bytes.data());
    envp.push_back(nullptr);
    // Opened by the parent, so the child needs no rights to the file after it has changed user.
    // O_CLOEXEC closes this descriptor at execve, while the copy made by dup2 doesn't inherit the
    // flag and stays open as standard error.
    const int errFd = ::open(QFile::encodeName(child.standardErrorFile).constData(),
                             O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (errFd < 0)
        return -1;

    const pid_t pid = ::fork();
    if (pid == 0) {
        if (child.uid >= 0) {
            const auto id = static_cast<uid_t>(child.uid);
            // The order matters: dropping the groups and changing the group need root's rights,
            // which setuid gives up. If a step fails, the child exits instead of running the
            // program with more rights than asked for.
            if (::setgroups(0, nullptr) != 0 || ::setgid(gid_t(id)) != 0 || ::setuid(id) != 0)
                ::_exit(126);
        }
        ::dup2(errFd, STDERR_FILENO);
        ::execve(argv[0], argv.data(), envp.data());
        // A static array and plain write, since stdio or Qt could need a lock that another thread
        // held at the fork. The size less one leaves out the closing NUL.
        static const char failed[] = "runChild: execve failed\n";
        (void)!::write(STDERR_FILENO, failed, sizeof failed - 1);
        ::_exit(125);
    }
    ::close(errFd);
    int status = 0;
    QElapsedTimer waited;
    waited.start();
    // With WNOHANG, waitpid returns 0 while the child is still running, so the loop can watch the
    // time. After SIGKILL the second, blocking waitpid collects the child, so that no zombie
    // remains.
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (waited.elapsed() > 30000) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        QThread::msleep(20);
    }
    return status;
}

// Gives the calls noted under this class and operation since init cleared the journal; both names
// are matched as strings, so they have to be spelled exactly as they were recorded.
QVector<RoomJournal::Entry> journal(const char *className, const char *operation)
{
    return RoomJournal::instance()->entries(QLatin1String(className), QLatin1String(operation));
}

// What the room's sync channel sent, with the thread that sent it.
struct SentFrames
{
    // Guards frames, which one thread may fill while the test reads.
    QMutex mutex;
    QVector<QPair<QThread *, QByteArray>> frames;
};

// The channel takes ownership of the transport, so the frames are in a shared object that the test
// can still read whatever becomes of the transport.
class RecordingTransport : public ISyncTransport
{
public:
    explicit RecordingTransport(std::shared_ptr<SentFrames> sent)
        : m_sent(std::move(sent))
    { }
    void send(const QByteArray &frame) override
    {
        QMutexLocker lock(&m_sent->mutex);
        m_sent->frames.append({ QThread::currentThread(), frame });
    }

private:
    std::shared_ptr<SentFrames> m_sent;
};

} // namespace

class TestDumpLogCollection : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void recordValuesReadBackExactly_data();
    void recordValuesReadBackExactly();
    void crashedChildLeavesRecordReportedOnceThenDeleted_data();
    void crashedChildLeavesRecordReportedOnceThenDeleted();
    void recordsOfBothPlacesAreEachSentOnce();
    void shortRecordIsDeletedWithoutEventOrUpload();
    void noRecordNothingHappens();
    void zipKeepsGoingPastMissingFoldersAndLinks();
    void recentOnlyLeavesOutFilesOfADayAgo();
    void archiveThatCannotBeCreatedFails();
    void emptyArchiveIsNotUploaded();
    void recentLogsAreZippedUploadedAndReported();
    void uploadRequestFromTheRoomUploadsLogs();
    void uploadAnswerIsSentFromTheMainThread_data();
    void uploadAnswerIsSentFromTheMainThread();
    void removePathHandlesFilesFoldersAndNothing();

private:
    // One folder for the whole run; init makes its sub-folders again and removes leftover records
    // before each test.
    QTemporaryDir m_dir;
};

void TestDumpLogCollection::init()
{
    // Comes first: a job still running from the test before could otherwise add to the journal
    // after it has been cleared.
    QVERIFY(waitForWorker());
    RoomcoreTesting::setRecording(true);
    RoomcoreTesting::clearEvents();
    RoomJournal::instance()->clear();
    QDir().mkpath(m_dir.filePath("program"));
    QDir().mkpath(m_dir.filePath("data"));
    DumpLogCollection::instance()->setRecordFolders(m_dir.filePath("program"),
                                                    m_dir.filePath("data"));
    // The paths follow from the folders set just above, so the old records can be removed only
    // after that call.
    for (const QString &path : DumpLogCollection::instance()->recordPaths())
        QFile::remove(path);
    // Logs left from an earlier test would end up in the next archive and make an empty one
    // impossible.
    PathUtil::deleteDirectory(PathUtil::getClassAppDataLogDir());
}

void TestDumpLogCollection::cleanup()
{
    // A job still running might yet send an answer, so the worker has to be idle before the
    // transport is taken away.
    QVERIFY(waitForWorker());
    SyncChannel::instance()->setTransport(nullptr);
}

void TestDumpLogCollection::recordValuesReadBackExactly_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::newRow("plain") << QStringList { "PCCrash", "1",       "2", "3",     "4",
                                            "u1",      "student", "c", "2.15.1" };
    QTest::newRow("comma in the user id")
        << QStringList { "PCCrash", "1", "2", "3", "4", "a,b", "teacher", "c,d", "2.15.1" };
    // Commas, quotes and line breaks are also the format's own marks, so such values have to be
    // escaped; the empty ones must keep their places.
    QTest::newRow("quotes and line breaks")
        << QStringList { "PCCrash", "\"q\"", "x\r\ny", "\n", "", "\"", ",", "", "v" };
    // Three values instead of nine: the format itself sets no fixed count.
    QTest::newRow("unicode") << QStringList { "PCCrash", QString::fromUtf8("学生,一"), "é" };
}

void TestDumpLogCollection::recordValuesReadBackExactly()
{
    QFETCH(QStringList, values);
    const QByteArray line = CrashRecord::format(values);
    // A comma follows the last value too. The parser must not take it for the start of one more,
    // empty value, which the comparison of the whole list would show.
    QVERIFY(line.endsWith(",\r\n"));
    const QVector<QStringList> records = CrashRecord::parse(QString::fromUtf8(line));
    QCOMPARE(records.size(), 1);
    QCOMPARE(records.first(), values);
    // Two records in one text stay apart.
    QCOMPARE(CrashRecord::parse(QString::fromUtf8(line + line)).size(), 2);
}

void TestDumpLogCollection::crashedChildLeavesRecordReportedOnceThenDeleted_data()
{
    QTest::addColumn<bool>("programFolderWritable");
    QTest::newRow("beside the program") << true;
    // Read-only: mode 0555.  Permission bits do not stop root, so as root the child runs as
    // the unprivileged user 65534 (its application data its own, the program folder
    // root's).
    QTest::newRow("program folder read-only: application data") << false;
}

void TestDumpLogCollection::crashedChildLeavesRecordReportedOnceThenDeleted()
{
    QFETCH(bool, programFolderWritable);
    // The effective user decides, as it is the one whose rights count when files are opened.
    const bool asRoot = ::geteuid() == 0;
    constexpr long kUnprivileged = 65534;
    // The test's TMPDIR lies in the build folder, which the unprivileged child may not reach
    // (a checkout in a private folder): its place is under /tmp then.
    const bool unprivileged = !programFolderWritable && asRoot;
    // An empty template lets QTemporaryDir choose its default place; otherwise XXXXXX is replaced
    // by a unique ending.
    QTemporaryDir place(unprivileged ? QStringLiteral("/tmp/tst_dumplogcollection-XXXXXX")
                                     : QString());
    QVERIFY(place.isValid());
    // QTemporaryDir makes a folder for its owner alone; without these two rights another user
    // couldn't reach the program inside.
    QVERIFY(QFile::setPermissions(place.path(),
                                  QFile::permissions(place.path()) | QFileDevice::ExeOther
                                      | QFileDevice::ReadOther));
    const QString programFolder = place.filePath("program");
    const QString dataHome = place.filePath("data");
    QVERIFY(QDir().mkpath(programFolder));
    QVERIFY(QDir().mkpath(dataHome));
    const QString program = programFolder + "/shell_crash_helper";
    // The helper is copied, because the record goes beside the running program and the test must
    // control that folder's rights.
    QVERIFY(QFile::copy(TestPaths::builtPath("CRASH_HELPER_PATH"), program));
    QVERIFY(::chmod(QFile::encodeName(program).constData(), 0755) == 0);
    Child child;
    child.program = program;
    child.arguments << dataHome + "/dumps";
    // Sends the child's application data and settings into the test's place, away from those of
    // the user running the test.
    child.environment << "XDG_DATA_HOME=" + dataHome << "XDG_CONFIG_HOME=" + dataHome;
    child.standardErrorFile = place.filePath("stderr.txt");
    if (unprivileged) {
        // Nor may it reach the build folder's libraries: it loads copies beside its program.
        const QDir built = QFileInfo(TestPaths::builtPath("CRASH_HELPER_PATH")).absoluteDir();
        for (const QString &library : built.entryList({ QStringLiteral("lib*.so*") }, QDir::Files))
            QVERIFY(QFile::copy(built.filePath(library), programFolder + '/' + library));
        child.environment << "LD_LIBRARY_PATH=" + programFolder;
    }
    if (!programFolderWritable) {
        // Done after the copying, which would fail in a read-only folder for a user other than
        // root.
        QVERIFY(::chmod(QFile::encodeName(programFolder).constData(), 0555) == 0);
        if (asRoot) {
            child.uid = kUnprivileged;
            // The child has to create its record and dumps here, and the folder still belongs to
            // root.
            QVERIFY(::chown(QFile::encodeName(dataHome).constData(), uid_t(kUnprivileged),
                            gid_t(kUnprivileged))
                    == 0);
        }
    }
    const int status = runChild(child);
    ::chmod(QFile::encodeName(programFolder).constData(), 0755); // so the test can clean up
    QFile errors(child.standardErrorFile);
    QVERIFY(errors.open(QIODevice::ReadOnly));
    const QString standardError = QString::fromLocal8Bit(errors.readAll());
    // The helper has to die by the signal itself. A normal exit fails here: the child's own exit
    // code 125, for example, arrives as status 32000, which is 125 * 256.
    QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV,
             qPrintable(QStringLiteral("status %1: %2").arg(status).arg(standardError)));

    // The crash callback's line, in glog's layout, written without glog.
    QVERIFY2(QRegularExpression(
                 QStringLiteral("(?:^|\\n)E\\d{8} \\d\\d:\\d\\d:\\d\\d\\.\\d{6} +\\d+ "
                                "crashreporter\\.cpp:\\d+\\] Create dump file:")
                 + QRegularExpression::escape(dataHome + "/dumps") + QStringLiteral(",10\\n"))
                 .match(standardError)
                 .hasMatch(),
             qPrintable(standardError));
    // The crash report itself has to be in the folder passed as the argument, besides the log line
    // and the record.
    QVERIFY(!QDir(dataHome + "/dumps").entryList({ "crash_*.txt" }, QDir::Files).isEmpty());

    const QString besideProgram = programFolder + "/dumpfile";
    const QString inData = dataHome + "/TarvinClass/dumpfile";
    // The two checks together ask for exactly one record: application data is used when the
    // program folder can't be written to, not in addition to it.
    QCOMPARE(QFile::exists(besideProgram), programFolderWritable);
    QCOMPARE(QFile::exists(inData), !programFolderWritable);
    const QString record = programFolderWritable ? besideProgram : inData;
    QFile file(record);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QVector<QStringList> records = CrashRecord::parse(QString::fromUtf8(file.readAll()));
    file.close();
    QCOMPARE(records.size(), 1);
    // The user id has a comma and quotes and the channel id is empty, so the escaping is also
    // proved for a record written in a real crash.
    QCOMPARE(records.first(),
             QStringList({ "PCCrash", "11", "22", "1234567890123", "44", "stu,42 \"x\"", "student",
                           "", "2.15.1" }));
    // No file such as dumpfile.something may be left beside the finished record.
    QVERIFY(QDir(QFileInfo(record).absolutePath()).entryList({ "dumpfile.*" }).isEmpty());

    // The next start, from the same program folder with the same application data.
    DumpLogCollection::instance()->setRecordFolders(programFolder, dataHome + "/TarvinClass");
    // This process plays the part of the restarted program. It can delete the record beside the
    // program because the folder was made writable again after the child ended.
    DumpLogCollection::instance()->reportCrashRecords();
    QVERIFY(!QFile::exists(record));
    const QVector<EventTracting::Event> events = crashEvents();
    QCOMPARE(events.size(), 1);
    QCOMPARE(events.first().name, QString("PCCrash"));
    // The record's first value became the event's name; the other eight become fields, with the
    // four ids turned into numbers.
    const QMap<QString, QVariant> expected {
        { "courseId", 11 },  { "lessonId", 22 },           { "liveId", qint64(1234567890123) },
        { "classId", 44 },   { "userid", "stu,42 \"x\"" }, { "role", "student" },
        { "channelId", "" }, { "version", "2.15.1" }
    };
    QCOMPARE(events.first().fields, expected);
    // 1234567890123 doesn't fit in 32 bits. The type is checked separately, because comparing
    // QVariants converts between number types and would accept another one.
    QCOMPARE(events.first().fields.value("liveId").userType(), int(QMetaType::LongLong));

    // The logs follow the report (nothing to zip here, so an empty result).
    QVERIFY(waitForWorker());
    // Polls while running the event loop, as the result is delivered there after the worker has
    // finished.
    QTRY_COMPARE(journal("UploadLogManager", "uplaodLog").size(), 1);

    DumpLogCollection::instance()->reportCrashRecords(); // once only
    QCOMPARE(crashEvents().size(), 1);
}

void TestDumpLogCollection::recordsOfBothPlacesAreEachSentOnce()
{
    // The order is part of what is tested: first the place beside the program, then the
    // application data, and the events follow it.
    const QStringList paths = DumpLogCollection::instance()->recordPaths();
    QCOMPARE(paths.size(), 2);
    writeFile(paths.at(0), "PCCrash,1,2,3,4,beside,student,c,2.15.1,\r\n");
    writeFile(paths.at(1), "PCCrash,5,6,7,8,in-data,teacher,d,2.15.1,\r\n");
    DumpLogCollection::instance()->reportCrashRecords();
    DumpLogCollection::instance()->reportCrashRecords();
    const QVector<EventTracting::Event> events = crashEvents();
    QCOMPARE(events.size(), 2);
    QCOMPARE(events.at(0).fields.value("userid").toString(), QString("beside"));
    QCOMPARE(events.at(1).fields.value("userid").toString(), QString("in-data"));
    QVERIFY(!QFile::exists(paths.at(0)));
    QVERIFY(!QFile::exists(paths.at(1)));
    // Two records give two events but a single upload, as one archive covers both.
    QTRY_COMPARE(journal("UploadLogManager", "uplaodLog").size(), 1); // the logs follow once
}

void TestDumpLogCollection::shortRecordIsDeletedWithoutEventOrUpload()
{
    const QString record = DumpLogCollection::instance()->recordPaths().first();
    // A full record has nine values, the name and eight fields. One that is cut short is dropped,
    // so that it isn't read again at each start.
    writeFile(record, "PCCrash,1,2,3,4,u,student,c,\r\n"); // eight values only
    DumpLogCollection::instance()->reportCrashRecords();
    QVERIFY(!QFile::exists(record));
    QVERIFY(crashEvents().isEmpty());
    QVERIFY(waitForWorker());
    // Nothing is expected, so there is nothing to poll for; the wait gives queued calls the chance
    // to run and show up.
    QTest::qWait(50);
    QVERIFY(journal("UploadLogManager", "uplaodLog").isEmpty());
}

void TestDumpLogCollection::noRecordNothingHappens()
{
    DumpLogCollection::instance()->reportCrashRecords();
    QVERIFY(waitForWorker());
    QTest::qWait(50);
    QVERIFY(crashEvents().isEmpty());
    QVERIFY(journal("Uploader", "uploadZip").isEmpty());
    // Without a record not even an archive may be made.
    QVERIFY(QDir(PathUtil::getClassAppDataLogDir()).entryList({ "*.zip" }, QDir::Files).isEmpty());
}

void TestDumpLogCollection::zipKeepsGoingPastMissingFoldersAndLinks()
{
    QTemporaryDir base;
    writeFile(base.filePath("day/INFO.log_"), "info");
    writeFile(base.filePath("day/deep/x.log"), "deep");
    for (int i = 0; i < 20; ++i)
        writeFile(base.filePath(QStringLiteral("day/f%1.log").arg(i)), "f");
    QVERIFY(QFile::link(base.filePath("day/INFO.log_"), base.filePath("day/TarvinClass.INFO")));
    // This link leads back to its own parent folder; a search that followed it would go round in
    // circles.
    QVERIFY(QFile::link(base.filePath("day"), base.filePath("day/loop")));
    writeFile(base.filePath("Fenz/sub/rtc.log"), "rtc");

    // The archive is in the base folder but outside the three sub-folders, so it can't pack
    // itself.
    const QString zipPath = base.filePath("out.zip");
    int count = -1;
    QVERIFY(zipDirectories(zipPath, base.path(), { "day", "missing", "Fenz" }, false, QDateTime(),
                           &count));
    // Names are relative to the base folder and include the sub-folder. With the twenty numbered
    // files this makes 23 entries; neither link is among them, nor does the missing folder stop
    // the ones after it.
    QStringList expected { "Fenz/sub/rtc.log", "day/INFO.log_", "day/deep/x.log" };
    for (int i = 0; i < 20; ++i)
        expected << QStringLiteral("day/f%1.log").arg(i);
    expected.sort();
    QCOMPARE(entriesOf(zipPath), expected);
    QCOMPARE(count, expected.size());
    QCOMPARE(entryContent(zipPath, "day/deep/x.log"), QByteArray("deep"));
}

void TestDumpLogCollection::recentOnlyLeavesOutFilesOfADayAgo()
{
    QTemporaryDir base;
    // A minute in the past, so that the file dated 30 s after it still has a time that has already
    // gone by.
    const QDateTime zipTime = QDateTime::currentDateTime().addSecs(-60);
    // The limit is strict: an age of 86400000 ms is left out, while 86399000 ms, one second less,
    // is kept. The file newer than zipTime has a negative age and is kept too.
    writeFile(base.filePath("d/exactly-a-day.log"), "x", zipTime.addMSecs(-86400000));
    writeFile(base.filePath("d/just-inside.log"), "x", zipTime.addMSecs(-86399000));
    writeFile(base.filePath("d/after-zip-time.log"), "x", zipTime.addSecs(30));
    const QString zipPath = base.filePath("recent.zip");
    QVERIFY(zipDirectories(zipPath, base.path(), { "d" }, true, zipTime));
    QCOMPARE(entriesOf(zipPath), QStringList({ "d/after-zip-time.log", "d/just-inside.log" }));

    // Without a sub-folder list the base folder itself is zipped.
    const QString all = m_dir.filePath("all.zip");
    QVERIFY(zipDirectories(all, base.path(), {}, false));
    QVERIFY(entriesOf(all).contains("d/exactly-a-day.log"));
}

void TestDumpLogCollection::archiveThatCannotBeCreatedFails()
{
    QTemporaryDir base;
    writeFile(base.filePath("d/a.log"), "x");
    // Starts at -1, so that the 0 below shows that the count is set on failure as well.
    int count = -1;
    QVERIFY(!zipDirectories(base.filePath("no/such/folder/a.zip"), base.path(), { "d" }, false,
                            QDateTime(), &count));
    QCOMPARE(count, 0);
}

void TestDumpLogCollection::emptyArchiveIsNotUploaded()
{
    // Called directly, so the work is done on this thread and the journal can be read without
    // waiting.
    DumpLogCollection::instance()->zipAndUpload(true);
    QVERIFY(journal("Uploader", "uploadZip").isEmpty());
    const QVector<RoomJournal::Entry> reports = journal("UploadLogManager", "uplaodLog");
    QCOMPARE(reports.size(), 1);
    // The result is still reported, with an empty address and the requested flag passed through,
    // so whoever asked gets an answer.
    QCOMPARE(reports.first().args, QVariantList({ QString(), true }));
    QVERIFY(QDir(PathUtil::getClassAppDataLogDir()).entryList({ "*.zip" }, QDir::Files).isEmpty());
}

void TestDumpLogCollection::recentLogsAreZippedUploadedAndReported()
{
    const QString logDir = PathUtil::getClassAppDataLogDir();
    const QString today = QDate::currentDate().toString("yyyy_MM_dd");
    // getClassAppDataLogDir ends with a separator, so names are simply appended to it.
    writeFile(logDir + today + "/INFO.log_", "today's log");
    writeFile(logDir + "Fenz/engine.log", "engine");
    writeFile(logDir + "2001_01_01/INFO.log_", "old day"); // not today's folder

    DumpLogCollection::instance()->zipAndUpload(false);
    const QVector<RoomJournal::Entry> uploads = journal("Uploader", "uploadZip");
    QCOMPARE(uploads.size(), 1);
    const QString zipPath = uploads.first().args.at(0).toString();
    QVERIFY(zipPath.startsWith(logDir));
    QVERIFY(zipPath.endsWith(".zip"));

    // The upload was noted at once, but its result comes through the event loop and needs polling.
    QTRY_COMPARE(journal("UploadLogManager", "uplaodLog").size(), 1);
    const QVariantList report = journal("UploadLogManager", "uplaodLog").first().args;
    QCOMPARE(report.at(1).toBool(), false);
    // The address reported is a file URL here, so the stored archive can be opened and its content
    // checked.
    const QString stored = QUrl(report.at(0).toString()).toLocalFile();
    QVERIFY2(QFile::exists(stored), qPrintable(report.at(0).toString()));
    QStringList expected { "Fenz/engine.log", today + "/INFO.log_" };
    // The date starts with a digit and sorts before "Fenz", so the list has to be put in the order
    // that entriesOf gives.
    expected.sort();
    QCOMPARE(entriesOf(stored), expected);
    QCOMPARE(entryContent(stored, today + "/INFO.log_"), QByteArray("today's log"));
    QVERIFY(!QFile::exists(zipPath)); // removed once stored
}

void TestDumpLogCollection::uploadRequestFromTheRoomUploadsLogs()
{
    writeFile(PathUtil::getClassAppDataLogDir() + QDate::currentDate().toString("yyyy_MM_dd")
                  + "/INFO.log_",
              "log");
    DumpLogCollection::instance(); // listens from its construction on
    UserManager::instance()->setUserId(QStringLiteral("s-7"));
    UserManager::instance()->setTeacherId(QStringLiteral("t-1"));
    // From here on requests from the room are received, until stopSync below.
    UploadLogManager::instance()->syncInfo();

    // Only the teacher may ask for a member's logs.
    RoomcoreTesting::receiveFromMember(QStringLiteral("s-8"), QStringLiteral("uploadlog"),
                                       QStringLiteral("request"),
                                       { { QStringLiteral("userId"), QStringLiteral("s-7") } });
    // The event loop has to run first, so that the request is delivered; only then could the
    // worker have something to wait for.
    QTest::qWait(50);
    QVERIFY(waitForWorker());
    QVERIFY(journal("UploadLogManager", "uplaodLog").isEmpty());

    RoomcoreTesting::receiveFromMember(QStringLiteral("t-1"), QStringLiteral("uploadlog"),
                                       QStringLiteral("request"),
                                       { { QStringLiteral("userId"), QStringLiteral("s-7") } });
    QTRY_COMPARE(journal("UploadLogManager", "uplaodLog").size(), 1);
    const QVariantList report = journal("UploadLogManager", "uplaodLog").first().args;
    // Today's log exists, so an archive was uploaded and the address isn't empty; the true flag
    // marks the upload as requested.
    QVERIFY(!report.at(0).toString().isEmpty());
    QCOMPARE(report.at(1).toBool(), true);
    // These objects outlive the test, so the ids and the listening are undone for the tests that
    // follow.
    UploadLogManager::instance()->stopSync();
    UserManager::instance()->setUserId(QString());
    UserManager::instance()->setTeacherId(QString());
}

void TestDumpLogCollection::uploadAnswerIsSentFromTheMainThread_data()
{
    QTest::addColumn<bool>("withLogs");
    QTest::newRow("empty archive, nothing uploaded") << false;
    QTest::newRow("logs uploaded") << true;
}

void TestDumpLogCollection::uploadAnswerIsSentFromTheMainThread()
{
    QFETCH(bool, withLogs);
    if (withLogs) {
        writeFile(PathUtil::getClassAppDataLogDir() + QDate::currentDate().toString("yyyy_MM_dd")
                      + "/INFO.log_",
                  "log");
    }
    auto sent = std::make_shared<SentFrames>();
    SyncChannel::instance()->setTransport(std::make_unique<RecordingTransport>(sent));
    DumpLogCollection::instance()->uploadLogs(true); // zipped on the worker thread

    // Takes the lock for each look and releases it again. Polling with the lock held would block
    // send, which needs the same mutex to add the frame.
    const auto sentCount = [&] {
        QMutexLocker lock(&sent->mutex);
        return sent->frames.size();
    };
    QTRY_COMPARE(sentCount(), 1);
    QMutexLocker lock(&sent->mutex);
    SyncMessage message;
    QString error;
    QVERIFY2(SyncMessage::fromBytes(sent->frames.first().second, &message, &error),
             qPrintable(error));
    QCOMPARE(message.topic, QString("uploadlog"));
    QCOMPARE(message.type, QString("result"));
    // An empty archive is answered too, with succeeded false, so the one who asked isn't left
    // waiting.
    QCOMPARE(message.body.value("succeeded").toBool(), withLogs);
    QCOMPARE(message.body.value("requested").toBool(), true);
    // The work was done on the worker, so the answer must have been handed over to the
    // application's thread before it was sent.
    QVERIFY(sent->frames.first().first == QCoreApplication::instance()->thread());
}

void TestDumpLogCollection::removePathHandlesFilesFoldersAndNothing()
{
    QTemporaryDir base;
    writeFile(base.filePath("tree/a/b.txt"), "x");
    writeFile(base.filePath("file.txt"), "x");
    // An empty path and a missing one both give false; a file and a folder with content go through
    // the same call and give true.
    QVERIFY(!removePath(QString()));
    QVERIFY(!removePath(base.filePath("missing")));
    QVERIFY(removePath(base.filePath("file.txt")));
    QVERIFY(removePath(base.filePath("tree")));
    // The parent folder stays and nothing is left in it, so the tree went as a whole.
    QVERIFY(QDir(base.path()).isEmpty());
}

// Creates the application object, whose event loop delivers the results and whose thread the
// answer test compares with.
QTEST_MAIN(TestDumpLogCollection)
#include "tst_dumplogcollection.moc"
