// The replay heartbeat: the request a class server gets, the interval and what a reply
// may say.

#include "Dialogs/PlaybackDialog/replayheartbeat.h"
#include "http/mediahttpserver.h"
#include "roomcore/datacenter.h"
#include "roomcore/roomcoretesting.h"
#include "utilcore/pathutil.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <optional>

// Tests the heartbeat in three steps: the static helpers that build the body and the path and
// judge a reply, the interval of the timer, and real requests posted to a loopback server. The
// interval comes from replayHeartbeatMs in an ini file, so a test that wants another one writes
// the file before it constructs a ReplayHeartbeat. init makes the directory for that file and
// resets the room; cleanup removes the file again.
class TstReplayHeartbeat : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void bodyIsCompactInKeyOrder();
    void intervalComesFromTheTestSettingOnly_data();
    void intervalComesFromTheTestSettingOnly();
    void refusalIsOnlyAnObjectWithAnotherCode_data();
    void refusalIsOnlyAnObjectWithAnotherCode();
    void beatGoesToTheClassServer();

private:
    static QString settingsPath()
    {
        return QDir(PathUtil::getClassAppDataDir()).filePath(QStringLiteral("testconfig.ini"));
    }
};

void TstReplayHeartbeat::init()
{
    RoomcoreTesting::resetRoom();
    QDir().mkpath(PathUtil::getClassAppDataDir());
}

void TstReplayHeartbeat::cleanup()
{
    // Runs after each data row as well, so a value written for one row can't reach the next.
    // Without a file remove just returns false.
    QFile::remove(settingsPath());
}

void TstReplayHeartbeat::bodyIsCompactInKeyOrder()
{
    ReplayHeartbeat::Progress progress;
    progress.videoUrl = QStringLiteral("https://v/0.mp4");
    progress.videoIndex = 0;
    progress.positionSeconds = 95;
    // The comparison is byte for byte: keys in alphabetical order at each level and no white
    // space.
    const QByteArray expected = "{\"client\":\"PC\",\"ext\":[{\"data\":{\"position\":95,"
                                "\"videoIndex\":0,\"videoUrl\":\"https://v/0.mp4\"},"
                                "\"type\":\"REPLAY\"}],\"isLive\":false}";
    QCOMPARE(ReplayHeartbeat::body(progress), expected);
    // 4294967297 is 2^32 + 1, so an id cut to 32 bits would show up here as 1.
    QCOMPARE(ReplayHeartbeat::path(4294967297LL),
             QStringLiteral("/app/student/heartbeat?liveId=4294967297"));
}

void TstReplayHeartbeat::intervalComesFromTheTestSettingOnly_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<int>("intervalMs");
    // A null string marks the row that writes no setting; the test tells it from written text with
    // isNull.
    QTest::newRow("none") << QString() << 15000;
    QTest::newRow("shortened") << "250" << 250;
    // Values that give no positive number fall back to 15000, as a missing setting does. A QTimer
    // with interval 0 would fire on every pass of the event loop.
    QTest::newRow("zero") << "0" << 15000;
    QTest::newRow("negative") << "-5" << 15000;
    QTest::newRow("not a number") << "soon" << 15000;
}

void TstReplayHeartbeat::intervalComesFromTheTestSettingOnly()
{
    QFETCH(QString, setting);
    QFETCH(int, intervalMs);
    // The temporary QSettings writes its change out when it is destroyed at the end of this
    // statement, so the file is complete before the heartbeat is constructed.
    if (!setting.isNull())
        QSettings(settingsPath(), QSettings::IniFormat).setValue("replayHeartbeatMs", setting);
    ReplayHeartbeat heartbeat([] { return ReplayHeartbeat::Progress(); }, nullptr);
    const QList<QTimer *> clocks = heartbeat.findChildren<QTimer *>();
    // Stops the test unless there is exactly one timer, so first() below has an element and it is
    // the beat's clock.
    QCOMPARE(clocks.size(), 1);
    QVERIFY(clocks.first()->isActive());
    QCOMPARE(clocks.first()->interval(), intervalMs);
}

void TstReplayHeartbeat::refusalIsOnlyAnObjectWithAnotherCode_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("refusal");
    QTest::newRow("success") << QByteArray(R"({"code":200,"data":{}})") << false;
    QTest::newRow("server error") << QByteArray(R"({"code":500,"message":"x"})") << true;
    // The code must be the number 200: the same digits as text count as a refusal, and so does an
    // object without a code.
    QTest::newRow("code as text") << QByteArray(R"({"code":"200"})") << true;
    QTest::newRow("no code") << QByteArray(R"({"data":1})") << true;
    QTest::newRow("array") << QByteArray(R"([{"code":500}])") << false;
    QTest::newRow("not JSON") << QByteArray("<html>502</html>") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void TstReplayHeartbeat::refusalIsOnlyAnObjectWithAnotherCode()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, refusal);
    QCOMPARE(ReplayHeartbeat::isRefusal(reply), refusal);
}

void TstReplayHeartbeat::beatGoesToTheClassServer()
{
    MediaHttpServer server;
    QVERIFY(server.start());
    server.serve("/app/student/heartbeat?liveId=77", R"({"code":500})", "application/json");
    DataCenter::instance()->getConfigModel()->host = server.url(QString());
    DataCenter::instance()->getClassroomModel()->liveId = 77;
    QSettings(settingsPath(), QSettings::IniFormat).setValue("replayHeartbeatMs", 100);
    // Declared before the heartbeat because the callback refers to it: locals go in reverse order,
    // so the counter outlives the timer.
    int asked = 0;
    ReplayHeartbeat heartbeat(
        [&asked] {
            ++asked;
            ReplayHeartbeat::Progress progress;
            progress.videoUrl = QStringLiteral("u");
            progress.videoIndex = 2;
            // The count serves as the position, which makes the beats distinct: the first says 1,
            // the second 2.
            progress.positionSeconds = asked;
            return progress;
        },
        nullptr);
    // Beats are posted on parallel connections, so the server may take the second before the
    // first: look for the first beat among those that came.
    const QByteArray expected = "{\"client\":\"PC\",\"ext\":[{\"data\":{\"position\":1,"
                                "\"videoIndex\":2,\"videoUrl\":\"u\"},\"type\":\"REPLAY\"}],"
                                "\"isLive\":false}";
    // The return type is spelled out because the two returns have different types, a request and
    // nullopt.
    const auto firstBeat = [&server, &expected]() -> std::optional<MediaHttpServer::Request> {
        for (const auto &request : server.requests("/app/student/heartbeat")) {
            if (request.body == expected)
                return request;
        }
        return std::nullopt;
    };
    QTRY_VERIFY(server.requests("/app/student/heartbeat").size() >= 2);
    QTRY_VERIFY(firstBeat().has_value());
    // Takes the request out of the temporary optional, which is gone after this line.
    const auto first = *firstBeat();
    QCOMPARE(first.method, QByteArray("POST"));
    QCOMPARE(first.path, QStringLiteral("/app/student/heartbeat?liveId=77"));
    QCOMPARE(first.headers.value("content-type"), QByteArray("application/json"));
}

QTEST_MAIN(TstReplayHeartbeat)
#include "tst_replayheartbeat.moc"
