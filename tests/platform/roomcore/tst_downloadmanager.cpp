// Downloads from a loopback HTTP server: files and packages land where the task says, and
// a package with an entry that climbs out, a refused name or a failed download leaves
// nothing behind outside the cache folder.
#include "roomcore/downloadmanager.h"

#include "http/localhttpserver.h"
#include "zip/ziptesting.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Entries = ZipTesting::Entries;

// Every file under root, relative to it, sorted.
QStringList filesUnder(const QString &root)
{
    QStringList files;
    // Hidden files are included so that a leftover with a leading dot is seen too. Folders are not
    // listed, so an empty one has to be looked for separately.
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(root).relativeFilePath(it.next());
    // QDirIterator promises no order, and the tests compare whole lists.
    files.sort();
    return files;
}

} // namespace

class TestDownloadManager : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void packageLandsUnpacked();
    void singleFileLands();
    void refusedTasksLeaveNothing_data();
    void refusedTasksLeaveNothing();
    void removedTaskReportsNothing();
    void givenMd5IsChecked_data();
    void givenMd5IsChecked();
    void safeNames_data();
    void safeNames();

private:
    // Adds the task and waits for its end. The manager works with the pointer it is given, so the
    // caller's DownloadInfo must stay alive until this returns.
    download::TaskResult run(download::DownloadInfo *info);

    // Replaced before each test; letting go of the old QTemporaryDir deletes its folder with
    // everything in it.
    std::unique_ptr<QTemporaryDir> m_root;
    QString m_cache;
    LocalHttpServer m_server;
};

void TestDownloadManager::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    m_cache = m_root->path() + QStringLiteral("/cache/");
    QVERIFY(QDir().mkpath(m_cache));
    // The server is started once and then kept for all tests, so what one row serves is still
    // there for the next. That is why the table tests give each row a path of its own.
    if (!m_server.isListening())
        QVERIFY(m_server.start());
}

download::TaskResult TestDownloadManager::run(download::DownloadInfo *info)
{
    // The spy has to exist before the task is added, or an early end could go unheard. No answer
    // within ten seconds gives -1, and a second answer or one for another task gives -2, so
    // neither looks like a normal result.
    QSignalSpy finished(DownloadManager::instance(), &DownloadManager::sigTaskFinished);
    DownloadManager::instance()->addTask(info);
    if (!finished.wait(10000))
        return download::TaskResult(-1);
    // No other task runs here: the one answer is this task's.
    if (finished.size() != 1 || finished.at(0).at(0).value<download::DownloadInfo *>() != info)
        return download::TaskResult(-2);
    return finished.at(0).at(1).value<download::TaskResult>();
}

void TestDownloadManager::packageLandsUnpacked()
{
    QByteArray big(200000, 'x');
    // The package holds a page at the top, an entry for a folder and a larger file inside that
    // folder, so unpacking has to handle all three.
    const QByteArray zip = ZipTesting::zip({ { QStringLiteral("index.html"), "<p>deck</p>" },
                                             { QStringLiteral("img/"), QByteArray() },
                                             { QStringLiteral("img/one.bin"), big } });
    QVERIFY(!zip.isEmpty());
    m_server.serve(QStringLiteral("/deck.zip"), zip);
    // The fields are the address, the name, the path of the downloaded file and whether it is a
    // package to unpack. The name becomes the folder, here cache/deck.
    download::DownloadInfo info { m_server.url(QStringLiteral("/deck.zip")), QStringLiteral("deck"),
                                  m_cache + QStringLiteral("deck.zip"), true };
    QVERIFY(!DownloadManager::instance()->isMaterialReady(&info));

    QSignalSpy progress(DownloadManager::instance(), &DownloadManager::sigDownloadProcess);
    QCOMPARE(run(&info), download::Success);
    QVERIFY(!progress.isEmpty());
    // Argument 1 is the number of bytes received and argument 2 the total, so the last report must
    // show both at the size of the archive.
    QCOMPARE(progress.last().at(1).toLongLong(), qint64(zip.size()));
    QCOMPARE(progress.last().at(2).toLongLong(), qint64(zip.size()));

    // deck.zip is missing from the expected list: once unpacked, the archive itself must be gone
    // from the cache.
    QCOMPARE(filesUnder(m_root->path()),
             QStringList({ QStringLiteral("cache/deck/img/one.bin"),
                           QStringLiteral("cache/deck/index.html") }));
    QFile page(m_cache + QStringLiteral("deck/index.html"));
    QVERIFY(page.open(QIODevice::ReadOnly));
    QCOMPARE(page.readAll(), QByteArray("<p>deck</p>"));
    QCOMPARE(QFileInfo(m_cache + QStringLiteral("deck/img/one.bin")).size(), qint64(big.size()));
    QVERIFY(DownloadManager::instance()->isMaterialReady(&info));
}

void TestDownloadManager::singleFileLands()
{
    m_server.serve(QStringLiteral("/song.mp3"), QByteArray("ID3 music"));
    download::DownloadInfo info { m_server.url(QStringLiteral("/song.mp3")), QStringLiteral("song"),
                                  m_cache + QStringLiteral("song.mp3"), false };
    // Without the package flag the download stays as it is, under the path given in the task.
    QCOMPARE(run(&info), download::Success);
    QCOMPARE(filesUnder(m_root->path()), QStringList({ QStringLiteral("cache/song.mp3") }));
    QVERIFY(DownloadManager::instance()->isMaterialReady(&info));
}

void TestDownloadManager::refusedTasksLeaveNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Entries>("entries"); // empty: the server answers 404
    QTest::addColumn<QByteArray>("raw"); // served as it is when set
    QTest::addColumn<int>("result");

    const Entries good { { QStringLiteral("index.html"), "ok" } };
    // The first entry is harmless, but one bad entry refuses the whole package, so index.html must
    // not stay behind either.
    QTest::newRow("entry climbs out") << "deck"
                                      << Entries { { QStringLiteral("index.html"), "ok" },
                                                   { QStringLiteral("../escaped.txt"), "bad" } }
                                      << QByteArray() << int(download::UnpackError);
    // The first ".." only cancels "a". Counted from cache/deck, the other two lead up to the
    // temporary root, where the listing at the end of the test would find the file.
    QTest::newRow("entry climbs out twice")
        << "deck" << Entries { { QStringLiteral("a/../../../escaped.txt"), "bad" } } << QByteArray()
        << int(download::UnpackError);
    QTest::newRow("absolute entry")
        << "deck" << Entries { { QStringLiteral("/tmp/escaped.txt"), "bad" } } << QByteArray()
        << int(download::UnpackError);
    // Backslashes count as separators in entry names, even on a platform where they are ordinary
    // characters in a file name.
    QTest::newRow("backslash entry")
        << "deck" << Entries { { QStringLiteral("..\\escaped.txt"), "bad" } } << QByteArray()
        << int(download::UnpackError);
    QTest::newRow("not a zip") << "deck" << Entries() << QByteArray("<html>oops</html>")
                               << int(download::UnpackError);
    // From here the archive is a good one and only the task's name is at fault, which gives
    // WriteError and not UnpackError.
    QTest::newRow("name climbs out")
        << "../deck" << good << QByteArray() << int(download::WriteError);
    QTest::newRow("name with separator")
        << "a/deck" << good << QByteArray() << int(download::WriteError);
    QTest::newRow("name with backslash")
        << "a\\deck" << good << QByteArray() << int(download::WriteError);
    QTest::newRow("empty name") << "" << good << QByteArray() << int(download::WriteError);
    // With neither entries nor raw bytes the row serves nothing at its path, so the request itself
    // fails.
    QTest::newRow("download fails")
        << "deck" << Entries() << QByteArray() << int(download::NetworkError);
}

void TestDownloadManager::refusedTasksLeaveNothing()
{
    QFETCH(QString, name);
    QFETCH(Entries, entries);
    QFETCH(QByteArray, raw);
    QFETCH(int, result);

    // The path is made from the row's tag, as in "/entry_climbs_out.zip", so a row cannot be
    // answered with what an earlier one served. The failed download depends on that to get its
    // 404.
    const QString path = QStringLiteral("/%1.zip").arg(
        QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_'));
    if (!raw.isEmpty())
        m_server.serve(path, raw);
    else if (!entries.isEmpty())
        m_server.serve(path, ZipTesting::zip(entries));
    download::DownloadInfo info { m_server.url(path), name, m_cache + name + QStringLiteral(".zip"),
                                  true };
    QCOMPARE(int(run(&info)), result);
    QCOMPARE(filesUnder(m_root->path()), QStringList());
    // The file list above cannot show an empty folder, so the cache and then the root are listed
    // with folders included. The root may hold nothing but the cache.
    QCOMPARE(QDir(m_cache).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    QCOMPARE(QDir(m_root->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList({ QStringLiteral("cache") }));
    QVERIFY(!DownloadManager::instance()->isMaterialReady(&info));
}

void TestDownloadManager::removedTaskReportsNothing()
{
    const QByteArray body(100000, 'z');
    m_server.serve(QStringLiteral("/slow.mp3"), body);
    // The server stops after 1000 of the 100000 bytes, which keeps the download unfinished for as
    // long as the test needs.
    m_server.holdAfter(QStringLiteral("/slow.mp3"), 1000);
    download::DownloadInfo info { m_server.url(QStringLiteral("/slow.mp3")), QStringLiteral("slow"),
                                  m_cache + QStringLiteral("slow.mp3"), false };
    QSignalSpy progress(DownloadManager::instance(), &DownloadManager::sigDownloadProcess);
    QSignalSpy finished(DownloadManager::instance(), &DownloadManager::sigTaskFinished);
    DownloadManager::instance()->addTask(&info);
    // Waiting until the first 1000 bytes are reported makes sure the task is removed in the middle
    // of its transfer and not before it began.
    QTRY_VERIFY(!progress.isEmpty() && progress.last().at(1).toLongLong() >= 1000);
    QCOMPARE(progress.last().at(2).toLongLong(), qint64(body.size()));

    DownloadManager::instance()->removeTask(&info);
    // The rest is let go only after the removal. The 300 ms of running event loop then give a late
    // answer or a late write time to show itself before the checks.
    m_server.release();
    QTest::qWait(300);
    QCOMPARE(finished.size(), 0);
    QCOMPARE(filesUnder(m_root->path()), QStringList());
    QVERIFY(!DownloadManager::instance()->isRunning(&info));
}

void TestDownloadManager::givenMd5IsChecked_data()
{
    QTest::addColumn<bool>("package");
    QTest::addColumn<QByteArray>("givenMd5"); // the Content-MD5 header; "right": the body's
    QTest::addColumn<int>("result");

    // A well-formed digest of different bytes, so these rows fail by comparison and not because
    // the header cannot be read.
    const QByteArray other
        = QCryptographicHash::hash("another body", QCryptographicHash::Md5).toBase64();
    QTest::newRow("package, right md5") << true << QByteArray("right") << int(download::Success);
    QTest::newRow("package, other md5") << true << other << int(download::Md5Error);
    QTest::newRow("file, right md5") << false << QByteArray("right") << int(download::Success);
    QTest::newRow("file, other md5") << false << other << int(download::Md5Error);
    // A header that cannot be a digest is treated like a wrong one: the download is refused, not
    // accepted unchecked.
    QTest::newRow("md5 not base64")
        << true << QByteArray("not a digest!") << int(download::Md5Error);
}

// A server that names the MD5 of what it sends gets the download kept only when the bytes
// match; otherwise nothing is kept or unpacked and the task ends with Md5Error.
void TestDownloadManager::givenMd5IsChecked()
{
    QFETCH(bool, package);
    QFETCH(QByteArray, givenMd5);
    QFETCH(int, result);

    const QByteArray body = ZipTesting::zip({ { QStringLiteral("index.html"), "<p>deck</p>" } });
    QVERIFY(!body.isEmpty());
    // These tags hold commas as well as spaces, so every character that is not a letter, digit or
    // underscore is replaced: "file, right md5" becomes "/file__right_md5.zip".
    const QString path = QStringLiteral("/%1.zip").arg(
        QString::fromLatin1(QTest::currentDataTag())
            .replace(QRegularExpression(QStringLiteral("\\W")), QStringLiteral("_")));
    m_server.serve(path, body);
    // The word "right" stands for the digest of the body, which is only known here after the
    // archive has been made. The header carries the base64 form of the raw digest, not hexadecimal
    // digits.
    m_server.addHeader(path, "Content-MD5",
                       givenMd5 == "right"
                           ? QCryptographicHash::hash(body, QCryptographicHash::Md5).toBase64()
                           : givenMd5);
    download::DownloadInfo info { m_server.url(path), QStringLiteral("deck"),
                                  m_cache + QStringLiteral("deck.zip"), package };
    QCOMPARE(int(run(&info)), result);
    if (result != download::Success) {
        QCOMPARE(filesUnder(m_root->path()), QStringList());
        QVERIFY(!DownloadManager::instance()->isMaterialReady(&info));
        return;
    }
    // The same archive ends in two ways: as a package only its content remains, as a file it is
    // kept packed under its own name.
    QCOMPARE(filesUnder(m_root->path()),
             QStringList({ package ? QStringLiteral("cache/deck/index.html")
                                   : QStringLiteral("cache/deck.zip") }));
}

void TestDownloadManager::safeNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("safe");
    QTest::newRow("plain") << "deck_01" << true;
    QTest::newRow("md5") << "0CC175B9C0F1B6A831C399E269772661" << true;
    QTest::newRow("chinese") << "课件" << true;
    // A single dot within a name is allowed, while "a..b" below is refused although it is no step
    // upwards by itself.
    QTest::newRow("dot inside") << "deck.v2" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("dot") << "." << false;
    QTest::newRow("dotdot") << ".." << false;
    QTest::newRow("dotdot inside") << "a..b" << false;
    QTest::newRow("slash") << "a/b" << false;
    QTest::newRow("backslash") << "a\\b" << false;
    // The colon is refused because on Windows "C:x" names a file on another drive, not one in the
    // cache folder.
    QTest::newRow("drive") << "C:x" << false;
    QTest::newRow("newline") << "a\nb" << false;
}

void TestDownloadManager::safeNames()
{
    QFETCH(QString, name);
    QFETCH(bool, safe);
    QCOMPARE(download::isSafeName(name), safe);
}

QTEST_GUILESS_MAIN(TestDownloadManager)
#include "tst_downloadmanager.moc"
