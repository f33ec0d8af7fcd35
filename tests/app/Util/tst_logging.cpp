/*
 * Tests the program's logging on top of glog: the dated folder and its opening banner, the masking
 * of the cookies argument, the periodic flushing and the behaviour on a full disk. Most tests call
 * setupLogging with a fixed date, log some lines and then read the INFO files back from the folder
 * it returns. glog's state belongs to the whole process, so each setupLogging call redirects the
 * logging for whatever runs after it. Lines may sit in glog's buffer, hence one reader that
 * flushes first and one that does not.
 */
#include "app/Util/logflusher.h"
#include "app/Util/logging.h"
#include "logging/fulldisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <glog/logging.h>

#include <unistd.h>

namespace {

// What the INFO log file(s) in the dated folder hold right now, without flushing first.
QString infoLogOnDisk(const QString &folder)
{
    QString text;
    // The pattern fits names with glog's time and process id in them as well as the bare
    // "INFO.log_". Several files are joined in name order.
    const QStringList files
        = QDir(folder).entryList({ QStringLiteral("INFO*.log_") }, QDir::Files, QDir::Name);
    for (const QString &name : files) {
        QFile file(QDir(folder).filePath(name));
        if (file.open(QIODevice::ReadOnly))
            text += QString::fromLocal8Bit(file.readAll());
    }
    return text;
}

// The text of the INFO log file(s) glog writes in the dated folder.
QString infoLog(const QString &folder)
{
    // Without this flush, lines still in glog's buffer would be missing from the text.
    google::FlushLogFiles(google::GLOG_INFO);
    return infoLogOnDisk(folder);
}

// Strips glog's prefix from each line so that tests can compare bare messages. Lines without the
// prefix, such as the header glog puts at the top of a file, are dropped, and so are the further
// lines of a message that spans several.
QStringList messages(const QString &log)
{
    // glog prefix: "I20240305 09:07:30.123456 12345 file.cpp:12] message"
    static const QRegularExpression prefix(QStringLiteral("^[IWEF]\\d{8} [^\\]]*\\] "));
    QStringList result;
    // The loop variable is a copy because the prefix is cut out of it in place.
    for (QString line : log.split(QLatin1Char('\n'))) {
        if (line.contains(prefix)) {
            line.remove(prefix);
            result << line;
        }
    }
    return result;
}

} // namespace

class TestLogging : public QObject
{
    Q_OBJECT
private slots:
    void masksTheCookiesValue_data();
    void masksTheCookiesValue();
    void runLeavesDatedFolderWithBannerAndArguments();
    void sameDaySharesTheFolderNextDayMakesANewOne();
    void folderThatCannotBeMadeIsNotedInLogErrorIni();
    void exeModifyTimeHasNoLeadingZeros();
    void bufferedLinesReachTheFileWithoutNewLines();
    void fullDiskIsSaidOnceOnStandardError();
    void logGoesOnWhenSpaceComesBack();

private:
    // Shared by all tests and deleted with the test object. Each test that logs below it takes a
    // log directory of its own, so that no test reads another's lines.
    QTemporaryDir m_root;
};

void TestLogging::masksTheCookiesValue_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("shown");
    // The value is its own argument here: the option stays readable, the argument after it is
    // replaced, and the count of arguments does not change.
    QTest::newRow("long option, separate value")
        << QStringList { "prog", "--cookies", "sid=1", "--role", "1" }
        << QStringList { "prog", "--cookies", "******", "--role", "1" };
    // Everything after the first "=" is masked; the second "=" belongs to the value and must not
    // end it.
    QTest::newRow("long option with =") << QStringList { "prog", "--cookies=sid=1;k=2" }
                                        << QStringList { "prog", "--cookies=******" };
    QTest::newRow("short option") << QStringList { "prog", "-c", "sid" }
                                  << QStringList { "prog", "-c", "******" };
    // In a group of short options the last letter takes the next argument, so "-vc sid" hides
    // "sid" just as "-c sid" does.
    QTest::newRow("short group ending in c") << QStringList { "prog", "-vc", "sid", "-p", "9" }
                                             << QStringList { "prog", "-vc", "******", "-p", "9" };
    QTest::newRow("given twice") << QStringList { "prog", "-c", "a", "--cookies", "b" }
                                 << QStringList { "prog", "-c", "******", "--cookies", "******" };
    // With no argument after the option there is nothing to mask, and the list must not grow or be
    // read past its end.
    QTest::newRow("last argument, no value")
        << QStringList { "prog", "--cookies" } << QStringList { "prog", "--cookies" };
    // Index 0 is skipped, so "x" stays although "-c" stands before it.
    QTest::newRow("program name is never an option")
        << QStringList { "-c", "x" } << QStringList { "-c", "x" };
    // "cookies" without dashes is a plain value, here of the nickname.
    QTest::newRow("other options untouched")
        << QStringList { "prog", "--nickname", "cookies", "--host=h" }
        << QStringList { "prog", "--nickname", "cookies", "--host=h" };
}

void TestLogging::masksTheCookiesValue()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, shown);
    QCOMPARE(maskedArguments(arguments), shown);
}

void TestLogging::runLeavesDatedFolderWithBannerAndArguments()
{
    LogFolders folders;
    // The separator at the end matters: the dated folder name is appended to logDir directly, as
    // the comparison below shows.
    folders.logDir = m_root.filePath("log") + QDir::separator();
    folders.rtcLogDir = m_root.filePath("rtclog");
    folders.programDir = m_root.filePath("program");
    QDir().mkpath(folders.programDir);
    const QDate today(2024, 3, 5);

    const QString folder = setupLogging(folders, today);
    QCOMPARE(folder, folders.logDir + "2024_03_05" + QDir::separator());
    QVERIFY(QFileInfo(folder).isDir());

    // argv needs writable char pointers, which string literals do not give. The byte arrays own
    // the buffers and must outlive argv.
    QByteArray program("TarvinClass");
    QByteArray cookies("--cookies");
    QByteArray secret("sid=secret-value");
    QByteArray nickname("--nickname=Teacher Li");
    char *argv[] = { program.data(), cookies.data(), secret.data(), nickname.data() };
    logArguments(4, argv);

    const QString log = infoLog(folder);
    QVERIFY2(!log.contains("secret-value"), qPrintable(log));
    const QStringList lines = messages(log);
    // The banner is found by its first line of 33 dashes, and the other lines are checked by their
    // distance from it: +1 modify time, +2 dashes, +3 CPU, +4 memory, +5 to +10 the six system
    // keys, +11 name and version, +12 dashes. A line added to the banner shifts all those after
    // it.
    const int start = lines.indexOf(QString(33, '-'));
    QVERIFY2(start >= 0, qPrintable(log));
    QVERIFY(lines.at(start + 1).startsWith("exe modify time:"));
    QCOMPARE(lines.at(start + 2), QString(33, '-'));
    QVERIFY(lines.at(start + 3).startsWith("CPU:"));
    QVERIFY(lines.at(start + 4).startsWith("MemoryInfo:RAM(used/total): "));
    const QStringList keys { "kernelType:",     "kernelVersion:",     "productType:",
                             "productVersion:", "prettyProductName:", "machineHostName:" };
    for (int i = 0; i < keys.size(); ++i)
        QVERIFY2(lines.at(start + 5 + i).startsWith(keys.at(i)),
                 qPrintable(lines.at(start + 5 + i)));
    QCOMPARE(lines.at(start + 11), QString("TarvinClass 2.15.1"));
    QCOMPARE(lines.at(start + 12), QString(33, '-'));

    const int argc = lines.indexOf("argc: 4");
    QVERIFY2(argc > start, qPrintable(log));
    // The four lines after the count are the arguments in order, with index 2, the cookies value,
    // masked.
    QCOMPARE(lines.mid(argc + 1, 4),
             QStringList({ "arg[0] = TarvinClass", "arg[1] = --cookies", "arg[2] = ******",
                           "arg[3] = --nickname=Teacher Li" }));
    // The note file is for a folder that could not be made, so a good start must not leave one.
    QVERIFY(!QFile::exists(folders.programDir + "/logError.ini"));
}

void TestLogging::sameDaySharesTheFolderNextDayMakesANewOne()
{
    LogFolders folders;
    folders.logDir = m_root.filePath("days") + QDir::separator();
    folders.rtcLogDir = m_root.filePath("rtclog");
    folders.programDir = m_root.filePath("program");
    // The last day of a year is chosen so that day, month and year all change in the next folder's
    // name, which also shows the zero padding: 2025_01_01.
    const QString first = setupLogging(folders, QDate(2024, 12, 31));
    LOG(INFO) << "first start";
    const QString second = setupLogging(folders, QDate(2024, 12, 31));
    LOG(INFO) << "second start";
    QCOMPARE(second, first);
    // infoLog joins all INFO files of the folder, so it does not matter whether the second start
    // appends or opens a file of its own.
    const QString log = infoLog(first);
    QVERIFY(log.contains("first start"));
    QVERIFY(log.contains("second start"));

    const QString next = setupLogging(folders, QDate(2025, 1, 1));
    LOG(INFO) << "after midnight";
    QCOMPARE(next, folders.logDir + "2025_01_01" + QDir::separator());
    QVERIFY(infoLog(next).contains("after midnight"));
    // The later setup must also move glog away from the old folder, not just add a new one.
    QVERIFY(!infoLog(first).contains("after midnight"));
}

void TestLogging::folderThatCannotBeMadeIsNotedInLogErrorIni()
{
    LogFolders folders;
    const QString blocker = m_root.filePath("blocked");
    QFile file(blocker);
    // No directory can be made below a regular file, whatever rights the user has, so this fails
    // for root too.
    QVERIFY(file.open(QIODevice::WriteOnly)); // a file where the log directory should be
    file.close();
    folders.logDir = blocker + QDir::separator();
    folders.rtcLogDir = m_root.filePath("rtclog");
    folders.programDir = m_root.filePath("unwritable-program");
    // This folder has to exist, because logError.ini is written into it.
    QDir().mkpath(folders.programDir);

    const QString folder = setupLogging(folders, QDate(2024, 3, 5));
    // The path comes back in full even though the folder is not there.
    QCOMPARE(folder, blocker + QDir::separator() + "2024_03_05" + QDir::separator());
    QSettings errors(folders.programDir + "/logError.ini", QSettings::IniFormat);
    QCOMPARE(errors.value("app/createLogError").toString(), folder);
    LOG(INFO) << "still running"; // logging goes on without a folder
}

void TestLogging::exeModifyTimeHasNoLeadingZeros()
{
    const QString text = QString::fromStdString(getExeModifyTime());
    // The pattern takes "2024-3-5 9:7:0" and refuses "2024-03-05 09:07:00". Hours, minutes and
    // seconds may be a single 0, month and day may not.
    QVERIFY2(QRegularExpression("^\\d{4}-[1-9]\\d?-[1-9]\\d? ([1-9]?\\d):([1-9]?\\d):([1-9]?\\d)$")
                 .match(text)
                 .hasMatch(),
             qPrintable(text));
}

void TestLogging::bufferedLinesReachTheFileWithoutNewLines()
{
    LogFolders folders;
    folders.logDir = m_root.filePath("flushed") + QDir::separator();
    folders.rtcLogDir = m_root.filePath("rtclog");
    folders.programDir = m_root.filePath("program");
    const QString folder = setupLogging(folders, QDate(2024, 6, 1));
    // glog opens its file with the first line (after a failure only every few lines).
    for (int i = 0; i < 100 && !infoLog(folder).contains("file is open"); ++i)
        LOG(INFO) << "file is open";
    QVERIFY(infoLog(folder).contains("file is open"));
    // Just flushed: glog holds the next line back for its buffering time (5 s).
    LogFlusher flusher(100);
    // The wait below reads with infoLogOnDisk on purpose: infoLog would flush by itself and the
    // test would pass without the flusher.
    LOG(INFO) << "last line before a quiet spell";
    // Well past the flusher's interval, well before glog's own 5 s.
    QTRY_VERIFY_WITH_TIMEOUT(infoLogOnDisk(folder).contains("last line before a quiet spell"),
                             2000);
}

// The log file is /dev/full: every write fails as on a full disk.  The test's own standard
// error is caught in a file meanwhile.
void TestLogging::fullDiskIsSaidOnceOnStandardError()
{
    LogFolders folders;
    folders.logDir = m_root.filePath("full") + QDir::separator();
    folders.rtcLogDir = m_root.filePath("rtclog");
    folders.programDir = m_root.filePath("program");
    // Built by hand in the form setupLogging uses for this date, so that the link is in place
    // before glog opens its file.
    const QString folder = folders.logDir + QStringLiteral("2024_07_01") + QDir::separator();
    QVERIFY(QDir().mkpath(folder));
    // Names without glog's time and process id, so the file can be laid out beforehand.
    FLAGS_timestamp_in_logfile_name = false;
    QVERIFY(QFile::link(QStringLiteral("/dev/full"), folder + QStringLiteral("INFO.log_")));

    QTemporaryFile caught;
    QVERIFY(caught.open());
    // Text still buffered must go to the real standard error before the descriptor is switched.
    std::fflush(stderr);
    // The copy is needed to switch back. No QVERIFY or QCOMPARE may stand between the switch and
    // its undoing: a failing one returns at once and would leave standard error in the temporary
    // file.
    const int savedStderr = ::dup(STDERR_FILENO);
    ::dup2(caught.handle(), STDERR_FILENO);
    setupLogging(folders, QDate(2024, 7, 1));
    // At more than 34 characters a line this makes over 68 KB, so that writing fails many times
    // and a message given at each failure would be counted.
    for (int i = 0; i < 2000; ++i)
        LOG(INFO) << "a line that cannot reach the disk " << i;
    google::FlushLogFiles(google::GLOG_INFO);
    // A further line and flush after the failure is known must not bring the message again.
    LOG(INFO) << "and one more";
    google::FlushLogFiles(google::GLOG_INFO);
    std::fflush(stderr);
    ::dup2(savedStderr, STDERR_FILENO);
    ::close(savedStderr);
    // The flag is global to glog; left off, later tests would get file names without the time.
    FLAGS_timestamp_in_logfile_name = true;

    // Writing through the duplicated descriptor moved the shared file offset to the end.
    caught.seek(0);
    const QString said = QString::fromLocal8Bit(caught.readAll());
    QCOMPARE(said.count(QStringLiteral("TarvinClass: the log files cannot be written (No space "
                                       "left on device)")),
             1);
    // The log lines themselves still reach standard error.
    QVERIFY(said.contains(QStringLiteral("and one more")));
}

// A real disk fills while the program logs and flushes as its log flusher does, then gets
// room again: the lines from then on reach the file (those in between are lost).
void TestLogging::logGoesOnWhenSpaceComesBack()
{
    FullDisk disk;
    if (!disk.isMounted())
        QSKIP("a full disk needs a file system this test can mount (root)");
    LogFolders folders;
    // Only the log directory lies on the small disk; the other folders keep their room.
    folders.logDir = disk.filePath(QStringLiteral("log")) + QDir::separator();
    folders.rtcLogDir = m_root.filePath("rtclog");
    folders.programDir = m_root.filePath("program");

    // Thousands of lines on standard error are caught in a file.
    QTemporaryFile caught;
    QVERIFY(caught.open());
    std::fflush(stderr);
    const int savedStderr = ::dup(STDERR_FILENO);
    ::dup2(caught.handle(), STDERR_FILENO);
    const QString folder = setupLogging(folders, QDate(2024, 8, 1));
    LOG(INFO) << "before the disk is full";
    google::FlushLogFiles(google::GLOG_INFO);
    // The result is kept and checked after standard error is restored, as a failed check here
    // would return too early. The same goes for freed.
    const bool filled = disk.fill();
    // The flush at every hundredth line, 30 in all, stands in for the log flusher and makes glog
    // meet the full disk again and again.
    for (int i = 0; i < 3000; ++i) {
        LOG(INFO) << "a line while the disk is full " << i;
        if (i % 100 == 0)
            google::FlushLogFiles(google::GLOG_INFO);
    }
    const bool freed = disk.free();
    for (int i = 0; i < 300; ++i) {
        LOG(INFO) << "room again " << i;
        if (i % 100 == 0)
            google::FlushLogFiles(google::GLOG_INFO);
    }
    google::FlushLogFiles(google::GLOG_INFO);
    std::fflush(stderr);
    ::dup2(savedStderr, STDERR_FILENO);
    ::close(savedStderr);
    QVERIFY(filled);
    QVERIFY(freed);

    // Everything was flushed above, so reading without a flush is enough. Of the lines after the
    // space came back just the last is required, which leaves glog some lines to recover in.
    const QString log = infoLogOnDisk(folder);
    QVERIFY(log.contains(QStringLiteral("before the disk is full")));
    QVERIFY2(log.contains(QStringLiteral("room again 299")), qPrintable(log.right(500)));
    // Still one file: the full disk made no new one.
    QCOMPARE(QDir(folder).entryList({ QStringLiteral("INFO*.log_") }, QDir::Files).size(), 1);
}

// Logging needs no window, so the tests run without a display.
QTEST_GUILESS_MAIN(TestLogging)
#include "tst_logging.moc"
