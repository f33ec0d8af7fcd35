// The courseware before and after the classroom opens, from a loopback HTTP server: the
// deck behind the main panel's loading page, then the web-page packages and the music.
#include "Forms/ClassRoom/coursewarepreparation.h"

#include "Canvas/canvasconfig.h"
#include "Forms/ClassRoom/mainpanel.h"
#include "app/Controls/dpiutil.h"
#include "http/localhttpserver.h"
#include "roomcore/datacenter.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/usermanager.h"
#include "stavelog/stavelog.h"
#include "utilcore/pathutil.h"
#include "zip/ziptesting.h"

#include "widgets/classroomlayout.h"
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// The courseware loading page is up.
bool loadingShown(const MainPanel *panel)
{
    // Reads the page's own hidden flag, so the answer stays the same while the panel itself is off
    // screen; isVisible() would also be false then. The lookup goes by object name and its result
    // is used unchecked, so the panel must have a child named area_loading.
    return !panel->findChild<QWidget *>(QStringLiteral("area_loading"))->isHidden();
}

using Entries = ZipTesting::Entries;

// Every file under the application-data folder, relative to it, sorted.
QStringList appDataFiles()
{
    // Lists files but no folders: an empty folder left behind does not show up in a comparison.
    // Hidden files are included, so a leftover dot file makes one fail.
    const QString root = PathUtil::getClassAppDataDir();
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = QDir(root).relativeFilePath(it.next());
        // init() leaves the log folder in place, so its files must not count as something a
        // download left behind.
        if (!file.startsWith(QLatin1String("log/")))
            files << file;
    }
    // The iterator promises no order. Sorted, the list can be compared whole: ppt/deck1/img/1.png
    // comes before ppt/deck1/index.html because 'm' sorts before 'n'.
    files.sort();
    return files;
}

int reportCount(const QString &event)
{
    // The cases compare this with absolute numbers, so the reports of an earlier case must be gone
    // when the next one starts counting.
    int count = 0;
    for (const Stavelog::Report &report : RoomcoreTesting::reports())
        count += report.event == event;
    return count;
}

// Finds a descendant by object name, as a plain QWidget unless a type is given. The result is null
// when the name or the type does not match, and the cases here use it without a check.
template<class T = QWidget>
T *child(QWidget *panel, const char *name)
{
    return panel->findChild<T *>(QString::fromLatin1(name));
}

} // namespace

// QTest::addColumn() and QFETCH store a row's values by meta type, so the alias has to be declared
// before a data table can hold it.
Q_DECLARE_METATYPE(Entries)

class TestCoursewarePreparation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void noDeckOpensAtOnce();
    void deckOnDiskOpensAtOnce();
    void deckDownloadsBehindTheLoadingPage();
    void refusedDeckShowsTheFailure_data();
    void refusedDeckShowsTheFailure();
    void timeoutShowsTheFailureOnce();
    void downloadCostCountsFromTheRetry();
    void webPackagesAndMusic();
    void secondOpeningStartsOver();
    void studentsGetNoMusic();

private:
    // Looks the model up on each call, because init() puts a new one into the data center for
    // every case. A reference taken from here is good for the running case only.
    ClassroomModel &model() { return *DataCenter::instance()->getClassroomModel(); }
    void makePreparation();

    // Started once in initTestCase() and shared by the cases, which is why cleanup() has to leave
    // it without connections.
    LocalHttpServer m_server;
    std::unique_ptr<MainPanel> m_panel;
    // Holds a raw pointer to m_panel. Declared after it, this member is also destroyed before it.
    std::unique_ptr<CoursewarePreparation> m_preparation;
    // How often the opening callback has run. A count rather than a flag, so that a second call
    // would be noticed.
    int m_opened = 0;
};

void TestCoursewarePreparation::initTestCase()
{
    DpiUtil::init();
    // When the server cannot start, this check fails and Qt Test runs none of the cases.
    QVERIFY(m_server.start());
}

void TestCoursewarePreparation::init()
{
    RoomcoreTesting::resetRoom();
    // Role 1 is the teacher, the default for these cases; studentsGetNoMusic() changes it to 0
    // after this has run.
    UserManager::instance()->setRole(1);
    UserManager::instance()->setUserId(QStringLiteral("teacher-1"));
    DataCenter::instance()->setClassroomModel(std::make_shared<ClassroomModel>());
    ClassroomLayout::building();
    // Every case starts from an empty application-data folder (the logs aside).
    QDir appData(PathUtil::getClassAppDataDir());
    // NoDotAndDotDot matters here: without it the loop would meet "." and ".." and delete the
    // application-data folder itself and its parent.
    for (const QFileInfo &entry : appData.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        if (entry.fileName() == QLatin1String("log"))
            continue;
        // Folders have to go with their contents, which QFile::remove() cannot do.
        if (entry.isDir())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
    m_opened = 0;
}

void TestCoursewarePreparation::cleanup()
{
    // The preparation goes first, since it was given a bare pointer to the panel.
    m_preparation.reset();
    m_panel.reset();
    // A dropped request the server never answered keeps its connection: the server hangs
    // up, so that nothing is left waiting in the network thread at exit.
    m_server.closeAll();
    // The wait keeps the event loop running, which the closing of the sockets needs; the 50 ms
    // after it let remaining events be handled before the next case starts.
    QTRY_COMPARE(m_server.openConnections(), 0);
    QTest::qWait(50);
}

// Builds the shown panel and the preparation that works on it. The cases fill the model before
// they call this, so both are created with the courseware already named.
void TestCoursewarePreparation::makePreparation()
{
    m_panel = std::make_unique<MainPanel>();
    m_panel->resize(1160, 600);
    ClassroomLayout::show(m_panel.get());
    // The callback stands for the opening of the classroom. It may run inside prepareDeck(), as
    // the cases without a download show, so m_opened must be valid by then.
    m_preparation = std::make_unique<CoursewarePreparation>(m_panel.get(), [this] { ++m_opened; });
}

void TestCoursewarePreparation::noDeckOpensAtOnce()
{
    makePreparation();
    // The fresh model names no deck. The count is compared right after the call, without waiting,
    // so the callback has to run before prepareDeck() returns.
    m_preparation->prepareDeck();
    QCOMPARE(m_opened, 1);
    QVERIFY(!loadingShown(m_panel.get()));
}

void TestCoursewarePreparation::deckOnDiskOpensAtOnce()
{
    model().pptInfo.packageUrl = m_server.url(QStringLiteral("/never.zip"));
    model().pptInfo.deckFolder = QStringLiteral("deck7");
    // An empty folder under the deck's name is enough to count as a deck on disk; nothing looks
    // for files in it. The URL names a path the server was not given.
    QVERIFY(QDir().mkpath(PathUtil::getClassAppDataPptDir() + QStringLiteral("deck7")));
    makePreparation();
    m_preparation->prepareDeck();
    QCOMPARE(m_opened, 1);
    QVERIFY(!loadingShown(m_panel.get()));
    QCOMPARE(model().localDeckPath, PathUtil::getClassAppDataPptDir() + QStringLiteral("deck7"));
    // The slide module plays the deck from there.
    QCOMPARE(model().pptInfo.localFolder, model().localDeckPath);
    QCOMPARE(m_server.requests(QStringLiteral("/never.zip")), 0);
}

void TestCoursewarePreparation::deckDownloadsBehindTheLoadingPage()
{
    const QByteArray zip
        = ZipTesting::zip({ { QStringLiteral("index.html"), "<p>slides</p>" },
                            { QStringLiteral("img/1.png"), QByteArray(300000, 'p') } });
    m_server.serve(QStringLiteral("/deck.zip"), zip);
    // The server stops after half of the bytes until release() is called. That keeps the download
    // in one state long enough to look at the page.
    m_server.holdAfter(QStringLiteral("/deck.zip"), zip.size() / 2);
    model().pptInfo.packageUrl = m_server.url(QStringLiteral("/deck.zip"));
    model().pptInfo.deckFolder = QStringLiteral("deck1");
    makePreparation();
    m_preparation->prepareDeck();
    QVERIFY(loadingShown(m_panel.get()));
    QCOMPARE(m_opened, 0);

    // Half of it has come: the page says so.
    auto *bar = child<QProgressBar>(m_panel.get(), "progressBar");
    // Half of the archive should read about 50, so 40 to 60 leaves room for rounding and for bytes
    // still on their way. The upper limit catches a bar that jumps to the end.
    QTRY_VERIFY(bar->value() >= 40);
    QVERIFY(bar->value() <= 60);
    QVERIFY(child<QLabel>(m_panel.get(), "lab_progress")->text().endsWith(QLatin1String("MB")));
    QCOMPARE(m_opened, 0);

    // The other half arrives, the archive is unpacked and the callback runs, once. Opening is the
    // last step, so the paths can be compared without waiting again.
    m_server.release();
    QTRY_COMPARE(m_opened, 1);
    QVERIFY(!loadingShown(m_panel.get()));
    const QString deck = PathUtil::getClassAppDataPptDir() + QStringLiteral("deck1");
    QCOMPARE(model().localDeckPath, deck);
    QCOMPARE(model().pptInfo.localFolder, deck);
    // The whole list is compared: besides the two unpacked files nothing may remain, neither the
    // archive nor a partial file.
    QCOMPARE(appDataFiles(),
             QStringList({ QStringLiteral("ppt/deck1/img/1.png"),
                           QStringLiteral("ppt/deck1/index.html") }));
    QCOMPARE(reportCount(QStringLiteral("ppt_download")), 1);
}

void TestCoursewarePreparation::refusedDeckShowsTheFailure_data()
{
    QTest::addColumn<QString>("deckFolder");
    QTest::addColumn<Entries>("entries"); // empty: the server answers 404

    // Seen from ppt/deck2 the second entry leads into the application-data folder, seen from ppt/
    // into the folder above it; the case looks in both places. The harmless index.html must not
    // stay either, since one bad entry refuses the whole archive.
    QTest::newRow("entry climbs out")
        << "deck2"
        << Entries { { QStringLiteral("index.html"), "ok" },
                     { QStringLiteral("../../escaped.html"), "bad" } };
    // From ppt/ this name leads to deck3 beside the application-data folder, which is where the
    // case looks for a folder and for an archive of that name.
    QTest::newRow("deck name climbs out")
        << "../../deck3" << Entries { { QStringLiteral("index.html"), "ok" } };
    // This name would stay inside ppt/, yet it is refused: a deck name has to be a single folder
    // name.
    QTest::newRow("deck name with a separator")
        << "sub/deck4" << Entries { { QStringLiteral("index.html"), "ok" } };
    QTest::newRow("download fails") << "deck5" << Entries();
}

void TestCoursewarePreparation::refusedDeckShowsTheFailure()
{
    QFETCH(QString, deckFolder);
    QFETCH(Entries, entries);

    // The tag gives each row its own path on the shared server, such as
    // /refused-entry_climbs_out.zip. The row without entries leaves its path unserved and so gets
    // the 404.
    const QString path
        = QStringLiteral("/refused-%1.zip").arg(QTest::currentDataTag()).replace(' ', '_');
    if (!entries.isEmpty())
        m_server.serve(path, ZipTesting::zip(entries));
    model().pptInfo.packageUrl = m_server.url(path);
    model().pptInfo.deckFolder = deckFolder;
    makePreparation();
    m_preparation->prepareDeck();
    // Waiting covers both kinds of refusal, the one that needs no download and the one found after
    // the archive has come.
    QTRY_VERIFY(child(m_panel.get(), "area_failed")->isVisible());
    QVERIFY(!child(m_panel.get(), "area_download")->isVisible());
    QCOMPARE(m_opened, 0);
    QCOMPARE(appDataFiles(), QStringList());
    QDir above(PathUtil::getClassAppDataDir());
    QVERIFY(above.cdUp());
    QVERIFY(!QFileInfo::exists(above.filePath(QStringLiteral("escaped.html"))));
    QVERIFY(!QFileInfo::exists(above.filePath(QStringLiteral("deck3"))));
    QVERIFY(!QFileInfo::exists(above.filePath(QStringLiteral("deck3.zip"))));
    QVERIFY(model().localDeckPath.isEmpty());

    // Entering without the deck opens the classroom.
    child<QPushButton>(m_panel.get(), "btn_cancel")->click();
    QCOMPARE(m_opened, 1);
    QVERIFY(!loadingShown(m_panel.get()));
}

void TestCoursewarePreparation::timeoutShowsTheFailureOnce()
{
    // The request gets no answer at all, so the one-second limit set below is what has to end it.
    m_server.neverAnswer(QStringLiteral("/silent.zip"));
    model().pptInfo.packageUrl = m_server.url(QStringLiteral("/silent.zip"));
    model().pptInfo.deckFolder = QStringLiteral("deck6");
    model().pptInfo.timeoutSeconds = 1;
    makePreparation();
    m_preparation->prepareDeck();
    // 700 ms is still inside the limit of one second, so a failure reported by now would have come
    // too early.
    QTest::qWait(700);
    QCOMPARE(reportCount(QStringLiteral("下载失败")), 0);
    QTRY_COMPARE(reportCount(QStringLiteral("下载失败")), 1);
    QVERIFY(child(m_panel.get(), "area_failed")->isVisible());
    // Three more periods: the page keeps its one failure.
    QTest::qWait(3200);
    // 3200 ms is more than three further periods. A timer that kept firing would have raised the
    // count to 4.
    QCOMPARE(reportCount(QStringLiteral("下载失败")), 1);

    // Retry starts the time-out again.
    child<QPushButton>(m_panel.get(), "btn_retry")->click();
    QVERIFY(child(m_panel.get(), "area_download")->isVisible());
    QTRY_COMPARE(m_server.requests(QStringLiteral("/silent.zip")), 2);
    // The count goes from 1 to 2 only if the retry armed the timer again; 3 seconds are ample for
    // a limit of one.
    QTRY_COMPARE_WITH_TIMEOUT(reportCount(QStringLiteral("下载失败")), 2, 3000);
    QCOMPARE(m_opened, 0);
    QCOMPARE(appDataFiles(), QStringList());
}

void TestCoursewarePreparation::downloadCostCountsFromTheRetry()
{
    const QString path = QStringLiteral("/late.zip");
    // The first attempt fails with a 404. The pause after it makes the two ways of counting
    // differ: from the first attempt the cost would be at least 1500 ms, from the retry just the
    // short second download.
    m_server.serve(path, QByteArray(), 404);
    model().pptInfo.packageUrl = m_server.url(path);
    model().pptInfo.deckFolder = QStringLiteral("deck8");
    makePreparation();
    m_preparation->prepareDeck();
    QTRY_VERIFY(child(m_panel.get(), "area_failed")->isVisible());
    QTest::qWait(1500);

    m_server.serve(path, ZipTesting::zip({ { QStringLiteral("index.html"), "late" } }));
    QElapsedTimer sinceRetry;
    // Started before the click and read after the opening, so it spans the whole second attempt
    // and is an upper limit for the reported cost.
    sinceRetry.start();
    child<QPushButton>(m_panel.get(), "btn_retry")->click();
    QTRY_COMPARE(m_opened, 1);
    const qint64 waited = sinceRetry.elapsed();

    QJsonObject report;
    // Keeps the last matching report. With none the object stays empty, and the comparison of the
    // URL fails.
    for (const Stavelog::Report &entry : RoomcoreTesting::reports()) {
        if (entry.event == QLatin1String("ppt_download"))
            report = QJsonDocument::fromJson(entry.json.toUtf8()).object();
    }
    QCOMPARE(report.value(QStringLiteral("ppt_url")).toString(), m_server.url(path));
    QCOMPARE(report.value(QStringLiteral("page_name")).toString(), QStringLiteral("下载页面"));
    // Going through a variant reads the number whether the report holds it as a JSON number or as
    // text.
    const qint64 cost = report.value(QStringLiteral("download_cost")).toVariant().toLongLong();
    QVERIFY2(cost >= 0 && cost <= waited,
             qPrintable(QStringLiteral("cost %1, since the retry %2").arg(cost).arg(waited)));
}

void TestCoursewarePreparation::webPackagesAndMusic()
{
    // The quiz is served. The chess archive is not, so its download fails, and the code package
    // has a folder name that climbs out, so it must not be requested at all.
    m_server.serve(QStringLiteral("/quiz.zip"),
                   ZipTesting::zip({ { QStringLiteral("q.html"), "quiz" } }));
    m_server.serve(QStringLiteral("/song.mp3"), QByteArray("ID3 song"));
    m_server.serve(QStringLiteral("/named.mp3"), QByteArray("ID3 named"));
    m_server.serve(QStringLiteral("/LOUD.MP3"), QByteArray("ID3 loud"));
    ClassroomModel &room = model();
    room.quizPackage = { m_server.url(QStringLiteral("/quiz.zip")), QStringLiteral("quiz"), {}, 0 };
    room.chessPackage
        = { m_server.url(QStringLiteral("/chess.zip")), QStringLiteral("chess"), {}, 0 };
    room.codePackage
        = { m_server.url(QStringLiteral("/code.zip")), QStringLiteral("../code"), {}, 0 };
    // Four items: one without a name, one with a name, one whose address ends in upper-case .MP3,
    // and one whose name climbs out although its address is good.
    ClassroomModel::MusicItem song;
    song.url = m_server.url(QStringLiteral("/song.mp3"));
    ClassroomModel::MusicItem named;
    named.url = m_server.url(QStringLiteral("/named.mp3"));
    named.fileName = QStringLiteral("march");
    ClassroomModel::MusicItem loud;
    loud.url = m_server.url(QStringLiteral("/LOUD.MP3"));
    ClassroomModel::MusicItem climbing;
    climbing.url = m_server.url(QStringLiteral("/named.mp3"));
    climbing.fileName = QStringLiteral("../../march");
    room.musicList = { song, named, loud, climbing };

    makePreparation();
    m_preparation->prepareWebPackages(true);
    const QString ppt = PathUtil::getClassAppDataPptDir();
    const QString music = PathUtil::getClassAppDataVideoDir();
    QTRY_COMPARE(model().quizPagesFolder, ppt + QStringLiteral("quiz"));
    QCOMPARE(model().quizPackage.folder, ppt + QStringLiteral("quiz"));
    // A failed package is asked for once more, then left.
    QTRY_COMPARE(m_server.requests(QStringLiteral("/chess.zip")), 2);
    QTRY_COMPARE(model().chessPackage.retryCount, 1);
    QTest::qWait(300);
    QCOMPARE(m_server.requests(QStringLiteral("/chess.zip")), 2);
    QVERIFY(model().chessPagesFolder.isEmpty());
    QCOMPARE(m_server.requests(QStringLiteral("/code.zip")), 0);
    QVERIFY(model().codePagesFolder.isEmpty());

    // An item without a file name is stored under the MD5 of its address, in hex, with .mp3 added.
    // The hash is worked out here from the address the server gave.
    const QString md5 = QString::fromLatin1(
        QCryptographicHash::hash(song.url.toLocal8Bit(), QCryptographicHash::Md5).toHex());
    QTRY_COMPARE(model().musicList.at(0).localPath, music + md5 + QStringLiteral(".mp3"));
    QTRY_COMPARE(model().musicList.at(1).localPath, music + QStringLiteral("march.mp3"));
    // The server does offer this file, so the zero means that the address was refused before a
    // request was made.
    QCOMPARE(m_server.requests(QStringLiteral("/LOUD.MP3")), 0);
    QVERIFY(model().musicList.at(2).localPath.isEmpty());
    // The item whose name climbs out gets no file of its own; the server's file under the
    // good name serves its URL.
    QCOMPARE(appDataFiles(),
             QStringList({ QStringLiteral("ppt/quiz/q.html"),
                           QStringLiteral("video/") + md5 + QStringLiteral(".mp3"),
                           QStringLiteral("video/march.mp3") }));
}

// The classroom opened again while the first opening's downloads still run: those are
// dropped, the new ones land.
void TestCoursewarePreparation::secondOpeningStartsOver()
{
    const QByteArray zip
        = ZipTesting::zip({ { QStringLiteral("q.html"), QByteArray(200000, 'q') } });
    m_server.serve(QStringLiteral("/quiz.zip"), zip);
    // Stalls the first download halfway, so that it is still running when the second opening
    // comes.
    m_server.holdAfter(QStringLiteral("/quiz.zip"), zip.size() / 2);
    m_server.serve(QStringLiteral("/song.mp3"), QByteArray("ID3 song"));
    model().quizPackage
        = { m_server.url(QStringLiteral("/quiz.zip")), QStringLiteral("quiz"), {}, 0 };
    ClassroomModel::MusicItem song;
    song.url = m_server.url(QStringLiteral("/song.mp3"));
    song.fileName = QStringLiteral("song");
    model().musicList = { song };

    makePreparation();
    m_preparation->prepareWebPackages(true);
    QTRY_COMPARE(m_server.requests(QStringLiteral("/quiz.zip")), 1);
    m_preparation->prepareWebPackages(true);
    // At least two, since the exact number of requests is not the point: the second opening must
    // ask anew instead of waiting for the stalled answer.
    QTRY_VERIFY(m_server.requests(QStringLiteral("/quiz.zip")) >= 2);
    QTest::qWait(100);
    m_server.release();
    const QString ppt = PathUtil::getClassAppDataPptDir();
    QTRY_COMPARE(model().quizPagesFolder, ppt + QStringLiteral("quiz"));
    QTRY_COMPARE(model().musicList.at(0).localPath,
                 PathUtil::getClassAppDataVideoDir() + QStringLiteral("song.mp3"));
    // Dropping the first download must not be taken for a failure, which would have used up the
    // one retry.
    QCOMPARE(model().quizPackage.retryCount, 0);
    QCOMPARE(appDataFiles(),
             QStringList({ QStringLiteral("ppt/quiz/q.html"), QStringLiteral("video/song.mp3") }));
}

void TestCoursewarePreparation::studentsGetNoMusic()
{
    // Overrides the teacher role from init() before the panel and the preparation are built.
    UserManager::instance()->setRole(0);
    m_server.serve(QStringLiteral("/student.mp3"), QByteArray("ID3"));
    ClassroomModel::MusicItem song;
    song.url = m_server.url(QStringLiteral("/student.mp3"));
    model().musicList = { song };
    makePreparation();
    m_preparation->prepareWebPackages(false);
    // Nothing signals that a download was left out, so the case gives a wrong request 300 ms to
    // arrive. The song is served and would have succeeded.
    QTest::qWait(300);
    QCOMPARE(m_server.requests(QStringLiteral("/student.mp3")), 0);
    QVERIFY(model().musicList.at(0).localPath.isEmpty());
}

// Supplies main() with the application object that the widgets need. The .moc include below is
// required because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestCoursewarePreparation)
#include "tst_coursewarepreparation.moc"
