/*
 * Checks how a room description becomes the classroom model that the rest of the program reads.
 * Most cases prepare a source (the embedded room, a local file, testconfig.ini or an HTTP host),
 * call ConfigManager's init() and wait for its answer, which comes later as a ready, playback or
 * error signal. The parser cases skip that path and hand JSON straight to RoomInfoParser. The
 * managers and the model are singletons shared by all cases, so the room is reset and the clock
 * pinned before each one. Whatever steers the answer, such as role, live id, host or file, has to
 * be set before init().
 */
#include "roomcore/classroommodel.h"
#include "roomcore/configmanager.h"
#include "roomcore/datacenter.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/roominfoparser.h"
#include "roomcore/uploader.h"
#include "roomcore/usermanager.h"
#include "roomcore/zrnetworkmanager.h"
#include "http/localhttpserver.h"
#include "paths/testpaths.h"
#include "utilcore/pathutil.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

// Lets the enum travel through QVariant, which the "media" test column and its QFETCH need. It has
// to stand at global scope, ahead of the first use.
Q_DECLARE_METATYPE(ClassroomModel::MediaAsked)

namespace {

// The pinned server time, in milliseconds since 1970. A room without a start of its own is
// expected to start at this moment.
constexpr qint64 kNow = 1700000000000;

// The test configuration the program finds in its application-data folder.
QString testConfigPath()
{
    return QDir(PathUtil::getClassAppDataDir()).filePath(QStringLiteral("testconfig.ini"));
}

QJsonObject jsonFile(const QString &path)
{
    // A file that cannot be opened or parsed gives an empty object, not a failure, so callers must
    // check for emptiness before they compare.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object()
                                          : QJsonObject();
}

} // namespace

// Qt Test runs init() and cleanup() around each data row, not just around each function, so rows
// cannot lean on what an earlier row left behind.
class TstConfigManager : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        RoomcoreTesting::resetRoom();
        // Start and end times are compared exactly, which works only while the server time stands
        // still.
        RoomcoreTesting::setServerTime(kNow);
    }

    // Runs after failed rows too. A configuration left behind would shape the room of whichever
    // test calls init() next. Removing a file that is not there merely returns false.
    void cleanup() { QFile::remove(testConfigPath()); }

    void localRoomAnswersReadyFromTheEventLoop()
    {
        ConfigManager *config = ConfigManager::instance();
        QSignalSpy ready(config, &ConfigManager::sigRoomInfoReady);
        QSignalSpy error(config, &ConfigManager::sigRoomInfoError);
        config->init();
        // No answer may come from inside init() itself, so a caller that connects right after the
        // call still hears it.
        QCOMPARE(ready.size(), 0);
        QVERIFY(ready.wait(1000));
        QCOMPARE(error.size(), 0);

        const auto room = config->getRoomInfo();
        // Compares the pointers: the manager hands out the data center's own model, not a copy, so
        // a change made through either is seen by both.
        QCOMPARE(room.get(), DataCenter::instance()->getClassroomModel().get());
        QCOMPARE(room->liveId, qint64(10001));
        QVERIFY(room->courseId > 0 && room->lessonId > 0 && room->classId > 0);
        QCOMPARE(room->engineType, rtc::RtcTypeFenz);
        QCOMPARE(room->startTime, kNow);
        // 45 minutes are 45 * 60000 = 2700000 ms, so this class ends at 1700002700000.
        QCOMPARE(room->endTime, kNow + 45 * 60000);
        QVERIFY(room->shapeIdBlockSize > 0);
        QVERIFY(room->roster.size() >= 3);
        // The teacher heads the roster, with role 1. The teacher id check below relies on that
        // order.
        QCOMPARE(room->roster.first().role, 1);
        QVERIFY(!config->getSessionId().isEmpty());
        QCOMPARE(UserManager::instance()->teacherId(), room->roster.first().userId);
    }

    void localRoomNamesTheLocalUser_data()
    {
        // A teacher gets the teacher's id whatever the nickname says. A student is looked up by
        // nickname, and one who is not found gets the first student's id, so "Zed" becomes s-2001.
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("nickname");
        QTest::addColumn<QString>("userId");
        QTest::newRow("teacher") << 1 << "anyone"
                                 << "t-1001";
        QTest::newRow("student by nickname") << 0 << "Ben"
                                             << "s-2002";
        QTest::newRow("unknown student takes the first seat") << 0 << "Zed"
                                                              << "s-2001";
    }

    void localRoomNamesTheLocalUser()
    {
        QFETCH(int, role);
        QFETCH(QString, nickname);
        QFETCH(QString, userId);
        // Role and nickname go in before init(), because the user id is worked out from them when
        // the room is answered.
        UserManager::instance()->setRole(role);
        UserManager::instance()->setNickName(nickname);
        QSignalSpy ready(ConfigManager::instance(), &ConfigManager::sigRoomInfoReady);
        ConfigManager::instance()->init();
        QVERIFY(ready.wait(1000));
        QCOMPARE(UserManager::instance()->userId(), userId);
    }

    void startUpLiveIdIsKept()
    {
        // An id already in the model wins over the one in the description: the room says 10001,
        // yet 777 remains.
        DataCenter::instance()->getClassroomModel()->liveId = 777;
        QSignalSpy ready(ConfigManager::instance(), &ConfigManager::sigRoomInfoReady);
        ConfigManager::instance()->init();
        QVERIFY(ready.wait(1000));
        QCOMPARE(ConfigManager::instance()->getRoomInfo()->liveId, qint64(777));
    }

    // The embedded room answers for the class asked for, as a class server does: the live
    // class, a past class for the replay window or for the playback dialog, and the live
    // class for any other id.
    void embeddedRoomAnswersTheClassAsked_data()
    {
        // "parts" counts the videos for the playback dialog, while "interactive" marks the replay
        // window. The two past classes each use one of them: 10002 is interactive with no parts,
        // 10003 has two parts and is not interactive.
        QTest::addColumn<qint64>("liveId");
        QTest::addColumn<bool>("playback");
        QTest::addColumn<bool>("interactive");
        QTest::addColumn<int>("parts");
        QTest::newRow("the class") << qint64(10001) << false << false << 0;
        QTest::newRow("no id given: the class") << qint64(0) << false << false << 0;
        QTest::newRow("a class it does not hold: the class") << qint64(4242) << false << false << 0;
        QTest::newRow("replay window") << qint64(10002) << true << true << 0;
        QTest::newRow("playback dialog") << qint64(10003) << true << false << 2;
    }

    void embeddedRoomAnswersTheClassAsked()
    {
        QFETCH(qint64, liveId);
        QFETCH(bool, playback);
        QFETCH(bool, interactive);
        QFETCH(int, parts);
        // The id in the model is the question put to the embedded room, so it must be there before
        // init() runs.
        DataCenter::instance()->getClassroomModel()->liveId = liveId;
        ConfigManager *config = ConfigManager::instance();
        QSignalSpy ready(config, &ConfigManager::sigRoomInfoReady);
        QSignalSpy replay(config, &ConfigManager::sigLivePlayBack);
        QSignalSpy error(config, &ConfigManager::sigRoomInfoError);
        config->init();
        // A live class and a past one answer with different signals, so the wait ends on whichever
        // comes first. An error ends it too, and the next check then reports it without waiting
        // out the second.
        QVERIFY(
            QTest::qWaitFor([&] { return ready.size() + replay.size() + error.size() > 0; }, 1000));
        QCOMPARE(error.size(), 0);
        QCOMPARE(replay.size(), playback ? 1 : 0);
        const auto room = config->getRoomInfo();
        // An id of 0 means none was asked for and is replaced by the room's own 10001. Any other
        // id stays, even one the room does not hold: 4242 gets the live class's description but is
        // still 4242.
        QCOMPARE(room->liveId, liveId ? liveId : qint64(10001));
        // The class's own description, not another layout of the same class.
        if (!playback)
            QCOMPARE(room->seatsBesideBoard, false);
        QCOMPARE(room->interactiveReplay, interactive);
        QCOMPARE(config->getPlaybackVideoList().size(), parts);
        // The video address and both segment lists belong to the replay window alone. They must be
        // filled for an interactive class and empty for the rest, the playback dialog's class
        // included.
        QCOMPARE(room->replayVideoUrl.isEmpty(), !interactive);
        QCOMPARE(room->replayInteractiveSegments.isEmpty(), !interactive);
        QCOMPARE(room->replayScreenShareSegments.isEmpty(), !interactive);
    }

    // The run scripts' options reach the embedded room through the test configuration: another
    // description, and one start for every program of the class.
    void testConfigShapesTheEmbeddedRoom_data()
    {
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<qint64>("startTime");
        QTest::addColumn<bool>("seatsBeside");
        QTest::addColumn<ClassroomModel::MediaAsked>("media");
        using Asked = ClassroomModel::MediaAsked;
        // An empty configuration file must act like none at all: the start is the server time and
        // the media choice stays Unsaid.
        QTest::newRow("the embedded room") << QByteArray() << kNow << false << Asked::Unsaid;
        QTest::newRow("seats beside the board")
            << QByteArray("room=:/room/localroom-seatsbeside.json\n") << kNow << true
            << Asked::Unsaid;
        // This start lies 1000 seconds before the pinned clock, so a room that ignored the
        // configuration and used the server time would fail the row.
        QTest::newRow("a shared start") << QByteArray("classStart=1699999000000\n")
                                        << qint64(1699999000000) << false << Asked::Unsaid;
        QTest::newRow("both") << QByteArray("room=:/room/localroom-seatsbeside.json\n"
                                            "classStart=1699999900000\n")
                              << qint64(1699999900000) << true << Asked::Unsaid;
        QTest::newRow("members' media through WebRTC")
            << QByteArray("media=webrtc\n") << kNow << false << Asked::WebRtc;
        QTest::newRow("synthetic media by word")
            << QByteArray("media=synthetic\n") << kNow << false << Asked::Synthetic;
    }

    void testConfigShapesTheEmbeddedRoom()
    {
        QFETCH(QByteArray, config);
        QFETCH(qint64, startTime);
        QFETCH(bool, seatsBeside);
        QFETCH(ClassroomModel::MediaAsked, media);
        QFile file(testConfigPath());
        // The folder may not exist yet on a fresh machine, and opening a file for writing does not
        // create it. mkpath() also succeeds when the folder is already there.
        QVERIFY(QDir().mkpath(PathUtil::getClassAppDataDir()));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(config);
        // Closing flushes the text to disk. Without it init() could read an empty file and answer
        // with the default room.
        file.close();
        ConfigManager *manager = ConfigManager::instance();
        QSignalSpy ready(manager, &ConfigManager::sigRoomInfoReady);
        manager->init();
        QVERIFY(ready.wait(1000));
        const auto room = manager->getRoomInfo();
        QCOMPARE(room->startTime, startTime);
        // The end moves with the start and keeps the length of the class: 1699999000000 gives
        // 1700001700000.
        QCOMPARE(room->endTime, startTime + 45 * 60000);
        QCOMPARE(room->seatsBesideBoard, seatsBeside);
        QCOMPARE(room->media, media);
    }

    // Each row names a piece of text that the error message must contain, so the person who wrote
    // the configuration can see which entry was refused.
    void badTestConfigGivesError_data()
    {
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<QString>("named");
        QTest::newRow("start not a number") << QByteArray("classStart=soon\n") << "classStart";
        QTest::newRow("start negative") << QByteArray("classStart=-5\n") << "classStart";
        // The number would fit a 64-bit integer but lies above 2^53 (9007199254740992), past which
        // a double no longer holds every whole number exactly.
        QTest::newRow("start beyond exact")
            << QByteArray("classStart=99999999999999999\n") << "classStart";
        QTest::newRow("no such description")
            << QByteArray("room=/nonexistent/room.json\n") << "/nonexistent/room.json";
        QTest::newRow("media of no known kind") << QByteArray("media=pigeons\n") << "pigeons";
    }

    void badTestConfigGivesError()
    {
        QFETCH(QByteArray, config);
        QFETCH(QString, named);
        QVERIFY(QDir().mkpath(PathUtil::getClassAppDataDir()));
        QFile file(testConfigPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(config);
        file.close();
        QSignalSpy failed(ConfigManager::instance(), &ConfigManager::sigRoomInfoError);
        ConfigManager::instance()->init();
        QVERIFY(failed.wait(1000));
        // The message is the signal's first argument. It is also printed on failure, since the
        // bare check would not show what the text was.
        QVERIFY2(failed.first().first().toString().contains(named),
                 qPrintable(failed.first().first().toString()));
    }

    // The description with the seats beside the board is the embedded room in every other
    // respect: an edit to one that misses the other shows here.
    void seatsBesideRoomDiffersOnlyInTheLayout()
    {
        QJsonObject embedded = jsonFile(QStringLiteral(":/room/localroom.json"));
        QJsonObject beside = jsonFile(QStringLiteral(":/room/localroom-seatsbeside.json"));
        // Two files that could not be read would both be empty objects and so compare equal. This
        // check keeps the final comparison meaningful.
        QVERIFY(!embedded.isEmpty() && !beside.isEmpty());
        // take() removes the key as it reads it, so the last comparison covers everything except
        // the layout. toBool() gives false for an absent key as well, so only the other file has
        // to carry the flag.
        QCOMPARE(embedded.take(QStringLiteral("seatsBesideBoard")).toBool(), false);
        QCOMPARE(beside.take(QStringLiteral("seatsBesideBoard")).toBool(), true);
        QCOMPARE(beside, embedded);
    }

    void unreadableRoomGivesError_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("missing") << TestPaths::dataDir() + QStringLiteral("/nothing-here.json");
        QTest::newRow("truncated JSON") << TestPaths::dataDir() + QStringLiteral("/truncated.json");
        QTest::newRow("students not a list")
            << TestPaths::dataDir() + QStringLiteral("/badroom.json");
        // A good room, named from the working folder: the program never reads from there.
        QTest::newRow("relative path") << QDir::current().relativeFilePath(
            TestPaths::sourceDir() + QStringLiteral("/resources/room/localroom.json"));
    }

    void unreadableRoomGivesError()
    {
        QFETCH(QString, file);
        RoomcoreTesting::setLocalRoomFile(file);
        // Sampled after the reset and before init(), to show that a description which fails to
        // load leaves the live id in the shared model alone.
        const qint64 liveIdBefore = DataCenter::instance()->getClassroomModel()->liveId;
        QSignalSpy ready(ConfigManager::instance(), &ConfigManager::sigRoomInfoReady);
        QSignalSpy error(ConfigManager::instance(), &ConfigManager::sigRoomInfoError);
        ConfigManager::instance()->init();
        QVERIFY(error.wait(1000));
        QVERIFY(!error.first().at(0).toString().isEmpty());
        // The error must be the only answer. A ready signal as well would let the program enter a
        // room it could not read.
        QCOMPARE(ready.size(), 0);
        QCOMPARE(DataCenter::instance()->getClassroomModel()->liveId, liveIdBefore);
    }

    void unInitDropsTheAnswer()
    {
        QSignalSpy ready(ConfigManager::instance(), &ConfigManager::sigRoomInfoReady);
        QSignalSpy error(ConfigManager::instance(), &ConfigManager::sigRoomInfoError);
        ConfigManager::instance()->init();
        // The answer is still waiting in the event loop at this point, and unInit() has to cancel
        // it so that nothing is announced after shutdown.
        ConfigManager::instance()->unInit();
        // Gives the event loop time to deliver an answer that was not cancelled. Without this
        // pause the count would be 0 in any case.
        QTest::qWait(50);
        QCOMPARE(ready.size() + error.size(), 0);
    }

    void unreachableServerGivesError()
    {
        // A named host sends init() to the network instead of the embedded room. Port 1 on the
        // loopback is expected to have no listener, so the connection fails without leaving the
        // machine.
        DataCenter::instance()->getConfigModel()->host = QStringLiteral("http://127.0.0.1:1");
        QCOMPARE(ConfigManager::instance()->getBaseServerUrl(),
                 QStringLiteral("http://127.0.0.1:1"));
        QSignalSpy error(ConfigManager::instance(), &ConfigManager::sigRoomInfoError);
        ConfigManager::instance()->init();
        QVERIFY(error.wait(10000));
        // Shows that the error came from a request made through the network manager, not from a
        // refusal before anything was sent.
        QVERIFY(
            RoomcoreTesting::wasCalled(QStringLiteral("ZRNetworkManager"), QStringLiteral("get")));
    }

    // A class server's description names its own material by path.
    void serverRoomAddressesAreTheServers()
    {
        LocalHttpServer server;
        QVERIFY(server.start());
        // The body holds little more than the required teacher id. Its slides name one address by
        // path and one in full, to show the two being treated differently.
        server.serve(QStringLiteral("/api/classroom/info"),
                     "{\"teacher\":{\"userId\":\"t\"},\"slides\":{\"resourceId\":3,"
                     "\"packageUrl\":\"/material/deck.zip\",\"deckFolder\":\"deck\","
                     "\"imageUrl\":\"https://cdn.example/images/\"}}",
                     200, "application/json");
        // An empty path yields the server's bare address, port included, which serves both as the
        // host and as the prefix expected below.
        const QString base = server.url(QString());
        DataCenter::instance()->getConfigModel()->host = base;
        QSignalSpy ready(ConfigManager::instance(), &ConfigManager::sigRoomInfoReady);
        ConfigManager::instance()->init();
        QVERIFY(ready.wait(10000));
        const auto room = ConfigManager::instance()->getRoomInfo();
        // A path is completed with the address of the server that described the room, while the
        // full address in the next check passes through unchanged.
        QCOMPARE(room->pptInfo.packageUrl, base + QStringLiteral("/material/deck.zip"));
        QCOMPARE(room->pptImageUrl, QStringLiteral("https://cdn.example/images/"));
    }

    void baseServerUrl_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("url");
        QTest::newRow("bare host") << "class.example.org"
                                   << "https://class.example.org";
        QTest::newRow("scheme and slash") << "http://10.0.0.2:8080/"
                                          << "http://10.0.0.2:8080";
        QTest::newRow("local") << "Local"
                               << "http://127.0.0.1";
    }

    void baseServerUrl()
    {
        QFETCH(QString, host);
        QFETCH(QString, url);
        DataCenter::instance()->getConfigModel()->host = host;
        QCOMPARE(ConfigManager::instance()->getBaseServerUrl(), url);
    }

    // With its material folder named, the embedded room runs a class server that the
    // program reaches through its own network code; the server stays for the next init().
    void embeddedRoomServesItsMaterial()
    {
        // The class server reads its material from this folder, so the folder has to last until
        // the final request. It is deleted when the function returns.
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("slides")));
        QFile picture(dir.path() + QStringLiteral("/slides/1.png"));
        QVERIFY(picture.open(QIODevice::WriteOnly));
        picture.write("slide one");
        picture.close();
        // The shipped room with a page named relative to the class server.
        QFile shipped(QStringLiteral(":/room/localroom.json"));
        QVERIFY(shipped.open(QIODevice::ReadOnly));
        QJsonObject room = QJsonDocument::fromJson(shipped.readAll()).object();
        // insert() replaces any list of pages already in the shipped room, which is why exactly
        // one page is expected later.
        room.insert(QStringLiteral("pushPages"),
                    QJsonArray { QJsonObject { { "url", "/classmaterial/slides/1.png" },
                                               { "title", "Slide one" } } });
        QFile roomFile(dir.path() + QStringLiteral("/room.json"));
        QVERIFY(roomFile.open(QIODevice::WriteOnly));
        roomFile.write(QJsonDocument(room).toJson());
        roomFile.close();

        ConfigManager *config = ConfigManager::instance();
        RoomcoreTesting::setLocalRoomFile(roomFile.fileName());
        // The room file and the material folder are both set before init(), which starts the
        // server and completes the page addresses from its port.
        config->setLocalMaterialFolder(dir.path());
        QSignalSpy ready(config, &ConfigManager::sigRoomInfoReady);
        config->init();
        // Read before the ready signal on purpose: the server must already have its port when
        // init() returns.
        const QString base = config->getBaseServerUrl();
        QCOMPARE(QUrl(base).host(), QStringLiteral("127.0.0.1"));
        QVERIFY2(QUrl(base).port() > 0, qPrintable(base));
        QVERIFY(ready.wait(1000));
        const auto pages = DataCenter::instance()->getClassroomModel()->pushPages;
        QCOMPARE(pages.size(), 1);
        // The page was written as a path and comes out with the server's address in front, port
        // included, so it can be loaded as it stands.
        QCOMPARE(pages.first().url, base + QStringLiteral("/classmaterial/slides/1.png"));

        // The program's own network code reaches the page at the address it was handed.
        QByteArray body;
        bool done = false;
        // The reply comes through the event loop, which QTRY_VERIFY_WITH_TIMEOUT keeps running.
        // The lambda writes to the locals above by reference.
        ZRNetworkManager::instance()->get(QNetworkRequest(QUrl(pages.first().url)),
                                          [&](QNetworkReply *reply) {
                                              body = reply->readAll();
                                              done = true;
                                          });
        QTRY_VERIFY_WITH_TIMEOUT(done, 10000);
        QCOMPARE(body, QByteArray("slide one"));

        config->init();
        // The port must survive a second init(), or the addresses already handed out to the class
        // would stop working.
        QCOMPARE(config->getBaseServerUrl(), base);
        QVERIFY(ready.wait(1000));
    }

    // A picture uploaded in the embedded room goes to its server, which hands out an
    // address the other members can load (a file address would be refused by them).
    void embeddedRoomKeepsUploadsOnItsServer()
    {
        QTemporaryDir dir;
        const QString picture = dir.path() + QStringLiteral("/shot.png");
        QFile file(picture);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("PNG-BYTES");
        file.close();
        ConfigManager *config = ConfigManager::instance();
        config->setLocalMaterialFolder(dir.path());
        // The ready signal is not awaited here: the upload needs only the server, and that is up
        // once init() returns.
        config->init();

        QSignalSpy results(Uploader::instance(), &Uploader::sigUploadResult);
        Uploader::instance()->uploadImage(picture);
        QVERIFY(results.wait(10000));
        QCOMPARE(results.first().at(0).toBool(), true);
        // Argument 0 tells whether the upload succeeded and argument 3 carries the address to hand
        // out.
        const QString address = results.first().at(3).toString();
        // Only the start of the address is checked, because the rest of it is not fixed by this
        // test.
        QVERIFY2(address.startsWith(config->getBaseServerUrl() + QStringLiteral("/uploads/")),
                 qPrintable(address));

        QByteArray body;
        bool done = false;
        // Fetching the picture back proves that the server kept the bytes, which an address of the
        // right form alone would not show.
        ZRNetworkManager::instance()->get(QNetworkRequest(QUrl(address)),
                                          [&](QNetworkReply *reply) {
                                              body = reply->readAll();
                                              done = true;
                                          });
        QTRY_VERIFY_WITH_TIMEOUT(done, 10000);
        QCOMPARE(body, QByteArray("PNG-BYTES"));
    }

    // The first rows break the one required part, a teacher with an id. The later ones carry a
    // valid teacher, so each can be refused only for the fault in its name.
    void parserRefusesBadRooms_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("array") << QByteArray("[]");
        QTest::newRow("no teacher") << QByteArray("{\"liveId\":1}");
        QTest::newRow("teacher without id") << QByteArray("{\"teacher\":{\"nickname\":\"x\"}}");
        QTest::newRow("id is text")
            << QByteArray("{\"courseId\":\"3\",\"teacher\":{\"userId\":\"t\"}}");
        QTest::newRow("fractional id")
            << QByteArray("{\"classId\":1.5,\"teacher\":{\"userId\":\"t\"}}");
        // 1e300 is far outside the 64-bit range (about 9.2e18), and converting such a double to an
        // integer is undefined in C++. The range has to be checked before the conversion.
        QTest::newRow("live id 1e300")
            << QByteArray("{\"liveId\":1e300,\"teacher\":{\"userId\":\"t\"}}");
        QTest::newRow("live id -1e300")
            << QByteArray("{\"liveId\":-1e300,\"teacher\":{\"userId\":\"t\"}}");
        QTest::newRow("start time 1e300")
            << QByteArray("{\"startTime\":1e300,\"teacher\":{\"userId\":\"t\"}}");
        QTest::newRow("start offset -1e300")
            << QByteArray("{\"startOffsetMinutes\":-1e300,\"teacher\":{\"userId\":\"t\"}}");
        // 2147483648 is one more than the largest 32-bit int, 2147483647, and would not fit the
        // model's field.
        QTest::newRow("course id beyond int")
            << QByteArray("{\"courseId\":2147483648,\"teacher\":{\"userId\":\"t\"}}");
        QTest::newRow("unknown engine")
            << QByteArray("{\"engineType\":7,\"teacher\":{\"userId\":\"t\"}}");
        QTest::newRow("ends before start")
            << QByteArray("{\"startTime\":2000,\"endTime\":1000,\"teacher\":{\"userId\":\"t\"}}");
        QTest::newRow("student not object")
            << QByteArray("{\"teacher\":{\"userId\":\"t\"},\"students\":[3]}");
        QTest::newRow("bad playback part") << QByteArray(
            "{\"teacher\":{\"userId\":\"t\"},\"playback\":{\"parts\":{\"x\":\"u\"}}}");
        QTest::newRow("replay segments not an array") << QByteArray(
            "{\"teacher\":{\"userId\":\"t\"},\"playback\":{\"interactiveSegments\":{}}}");
        QTest::newRow("replay segment not an object") << QByteArray(
            "{\"teacher\":{\"userId\":\"t\"},\"playback\":{\"screenShareSegments\":[1]}}");
        // The segment begins at 9 ms and ends at 3 ms, which would give it a negative length.
        QTest::newRow("replay segment ends before it begins")
            << QByteArray("{\"teacher\":{\"userId\":\"t\"},\"playback\":{"
                          "\"interactiveSegments\":[{\"url\":\"u\",\"beginMs\":9,\"endMs\":3}]}}");
        QTest::newRow("replay segment url not text")
            << QByteArray("{\"teacher\":{\"userId\":\"t\"},\"playback\":{"
                          "\"interactiveSegments\":[{\"url\":5,\"beginMs\":0,\"endMs\":3}]}}");
        QTest::newRow("replay segment begins before 0")
            << QByteArray("{\"teacher\":{\"userId\":\"t\"},\"playback\":{"
                          "\"screenShareSegments\":[{\"beginMs\":-1,\"endMs\":3}]}}");
        QTest::newRow("sync not an address")
            << QByteArray("{\"teacher\":{\"userId\":\"t\"},\"sync\":\"http://b:80\"}");
        // A broker address may hold host and port, but no user name or password.
        QTest::newRow("sync with credentials")
            << QByteArray("{\"teacher\":{\"userId\":\"t\"},\"sync\":\"mqtt://u:p@b:1883\"}");
        QTest::newRow("sync not text")
            << QByteArray("{\"teacher\":{\"userId\":\"t\"},\"sync\":1883}");
        QTest::newRow("slides not object")
            << QByteArray("{\"teacher\":{\"userId\":\"t\"},\"slides\":\"deck\"}");
        QTest::newRow("slides resource id negative")
            << QByteArray("{\"teacher\":{\"userId\":\"t\"},\"slides\":{\"resourceId\":-3}}");
        QTest::newRow("slides player not text")
            << QByteArray("{\"teacher\":{\"userId\":\"t\"},\"slides\":{\"playerUrl\":7}}");
        QTest::newRow("quizzes not a list")
            << QByteArray("{\"teacher\":{\"userId\":\"t\"},\"quizzes\":{}}");
        // A missing id is refused, whereas an id of 0 is accepted, so the parser has to tell an
        // absent number from a zero.
        QTest::newRow("quiz without id")
            << QByteArray("{\"teacher\":{\"userId\":\"t\"},\"quizzes\":[{\"title\":\"q\"}]}");
        QTest::newRow("quiz id as text") << QByteArray(
            "{\"teacher\":{\"userId\":\"t\"},\"quizzes\":[{\"title\":\"q\",\"quizId\":\"7\"}]}");
        QTest::newRow("push page not an object")
            << QByteArray("{\"teacher\":{\"userId\":\"t\"},\"pushPages\":[\"https://a\"]}");
        QTest::newRow("push page address not text")
            << QByteArray("{\"teacher\":{\"userId\":\"t\"},\"pushPages\":[{\"url\":1}]}");
        QTest::newRow("chess address not text")
            << QByteArray("{\"teacher\":{\"userId\":\"t\"},\"chessUrl\":[]}");
    }

    void roomListsQuizzesAndPages()
    {
        ClassroomModel model;
        RoomInfoParser::Result result;
        QString error;
        // The second quiz has id 0 and no title. It must still be listed, since only the id is
        // required and 0 counts as one.
        const QByteArray room = "{\"teacher\":{\"userId\":\"t\"},"
                                "\"quizzes\":[{\"title\":\"A\",\"quizId\":7},{\"quizId\":0}],"
                                "\"pushPages\":[{\"url\":\"https://p\",\"title\":\"P\"}],"
                                "\"chessUrl\":\"https://c\",\"secondChessUrl\":\"https://z\"}";
        QVERIFY2(RoomInfoParser::parse(room, kNow, &model, &result, &error), qPrintable(error));
        QCOMPARE(model.quizList.size(), 2);
        QCOMPARE(model.quizList.at(0).title, QStringLiteral("A"));
        QCOMPARE(model.quizList.at(0).quizId, 7);
        QCOMPARE(model.quizList.at(1).quizId, 0);
        QCOMPARE(model.pushPages.size(), 1);
        QCOMPARE(model.pushPages.at(0).url, QStringLiteral("https://p"));
        QCOMPARE(model.pushPages.at(0).title, QStringLiteral("P"));
        QCOMPARE(model.chessUrl, QStringLiteral("https://c"));
        QCOMPARE(model.secondChessUrl, QStringLiteral("https://z"));
    }

    void embeddedRoomPlaysTheDemoDeck()
    {
        QFile file(QStringLiteral(":/room/localroom.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        ClassroomModel model;
        RoomInfoParser::Result result;
        QString error;
        QVERIFY2(RoomInfoParser::parse(file.readAll(), kNow, &model, &result, &error),
                 qPrintable(error));
        QVERIFY(model.pptInfo.resourceId > 0);
        const QUrl player(model.pptInfo.playerUrl);
        // Qt writes an embedded resource as "qrc:/x" in a URL but as ":/x" in a file path. Putting
        // a colon before the URL's path lets QFile check that the player is really built in.
        QCOMPARE(player.scheme(), QStringLiteral("qrc"));
        QVERIFY(QFile::exists(QLatin1Char(':') + player.path()));
    }

    void roomNamesItsBroker()
    {
        ClassroomModel model;
        RoomInfoParser::Result result;
        QString error;
        QVERIFY2(
            RoomInfoParser::parse("{\"teacher\":{\"userId\":\"t\"},\"sync\":\"mqtt://b:1999\"}",
                                  kNow, &model, &result, &error),
            qPrintable(error));
        QCOMPARE(model.syncAddress, QStringLiteral("mqtt://b:1999"));
        // The same model is parsed into again, still holding the first broker. A description
        // without "sync" must clear that address, not leave it standing.
        QVERIFY(RoomInfoParser::parse("{\"teacher\":{\"userId\":\"t\"}}", kNow, &model, &result,
                                      &error));
        QCOMPARE(model.syncAddress, QString()); // no broker: the loopback
    }

    void parserRefusesBadRooms()
    {
        QFETCH(QByteArray, json);
        ClassroomModel model;
        // A marker value: parse() must leave the model untouched when it refuses a room, including
        // one whose fault lies after fields that were good.
        model.classTitle = QStringLiteral("untouched");
        RoomInfoParser::Result result;
        QString error;
        QVERIFY(!RoomInfoParser::parse(json, kNow, &model, &result, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(model.classTitle, QStringLiteral("untouched"));
    }

    void playbackRoomAnswersLivePlayBack()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("replay.json"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The "playback" object alone turns this room into a past class. Its parts are keyed by
        // numbers written as text, so "1" is later looked up as 1, and a key such as "x" is
        // refused.
        file.write(
            "{\"teacher\":{\"userId\":\"t\"},\"playback\":{\"parts\":{\"0\":\"http://a/"
            "0.mp4\",\"1\":\"http://a/1.mp4\"},\"interactive\":true,\"videoUrl\":\"http://a/"
            "r.mp4\","
            "\"interactiveSegments\":[{\"url\":\"http://q/1\",\"beginMs\":1000,\"endMs\":5000,"
            "\"narrow\":1}],\"screenShareSegments\":[{\"beginMs\":7000,\"endMs\":9000}]}}");
        file.close();
        RoomcoreTesting::setLocalRoomFile(path);
        QSignalSpy playback(ConfigManager::instance(), &ConfigManager::sigLivePlayBack);
        QSignalSpy ready(ConfigManager::instance(), &ConfigManager::sigRoomInfoReady);
        ConfigManager::instance()->init();
        QVERIFY(playback.wait(1000));
        // A past class answers with the playback signal instead of the ready signal, never with
        // both, so the program does not also open the live class.
        QCOMPARE(ready.size(), 0);
        QCOMPARE(ConfigManager::instance()->getPlaybackVideoList().value(1),
                 QStringLiteral("http://a/1.mp4"));
        const auto room = ConfigManager::instance()->getRoomInfo();
        QVERIFY(room->interactiveReplay);
        QCOMPARE(room->replayVideoUrl, QStringLiteral("http://a/r.mp4"));
        QCOMPARE(room->replayInteractiveSegments.size(), 1);
        QCOMPARE(room->replayInteractiveSegments.first().url, QStringLiteral("http://q/1"));
        QCOMPARE(room->replayInteractiveSegments.first().beginMs, 1000);
        QCOMPARE(room->replayInteractiveSegments.first().endMs, 5000);
        QCOMPARE(room->replayInteractiveSegments.first().narrow, 1);
        // The screen share segment gives only its times, so an address is not required there.
        QCOMPARE(room->replayScreenShareSegments.size(), 1);
        QCOMPARE(room->replayScreenShareSegments.first().beginMs, 7000);
        QCOMPARE(room->replayScreenShareSegments.first().endMs, 9000);
    }

    void testConfigIsReadFromTheGivenFolder()
    {
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("testconfig.ini")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("opengl=soft\ncrashUrl=http://crash.local\n");
        file.close();
        QCOMPARE(ConfigManager::getTestConfig(QStringLiteral("opengl"), dir.path()),
                 QStringLiteral("soft"));
        // An unknown key, an empty folder and an empty key all give an empty string, so a caller
        // can treat "not set" and "no file" alike.
        QCOMPARE(ConfigManager::getTestConfig(QStringLiteral("cloudUrl"), dir.path()), QString());
        QCOMPARE(ConfigManager::getTestConfig(QStringLiteral("opengl"), QString()), QString());
        QCOMPARE(ConfigManager::getTestConfig(QString(), dir.path()), QString());
    }

    void testConfigNeverComesFromTheWorkingFolder_data()
    {
        // None of these folders is absolute, so each would resolve against wherever the program
        // was started.
        QTest::addColumn<QString>("configDir");
        QTest::newRow("no folder") << QString();
        QTest::newRow("dot") << QStringLiteral(".");
        QTest::newRow("relative name") << QStringLiteral("sub");
        QTest::newRow("relative path") << QStringLiteral("./sub/../sub");
    }

    void testConfigNeverComesFromTheWorkingFolder()
    {
        QFETCH(QString, configDir);
        QTemporaryDir work;
        QVERIFY(QDir(work.path()).mkdir(QStringLiteral("sub")));
        // A file is planted in both places these folders could lead to: no folder and "." mean the
        // working folder, while "sub" and "./sub/../sub" mean its subfolder. An empty result
        // therefore cannot come from a missing file.
        for (const QString &folder : { work.path(), work.filePath(QStringLiteral("sub")) }) {
            QFile file(QDir(folder).filePath(QStringLiteral("testconfig.ini")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("opengl=from-working-folder\n");
        }
        const QString before = QDir::currentPath();
        // The working folder belongs to the whole process, so it is changed only around the one
        // call under test.
        QVERIFY(QDir::setCurrent(work.path()));
        const QString value = ConfigManager::getTestConfig(QStringLiteral("opengl"), configDir);
        // Restored before the comparison, because a failing QCOMPARE returns at once and would
        // leave later tests in a temporary folder that is about to be deleted.
        QDir::setCurrent(before);
        QCOMPARE(value, QString());
    }
};

// Runs on a QCoreApplication: the event loop that the signals and network replies need is there,
// but no display is required.
QTEST_GUILESS_MAIN(TstConfigManager)
#include "tst_configmanager.moc"
