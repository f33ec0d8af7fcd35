// The local video page over the room: the teacher's player (play, pause, stop, position,
// volume) reaches a student's client as the signals it follows, a student who comes while
// a video plays is handed the player as the class left it, only the teacher's client
// speaks for the player, a closed video leaves the teacher's list of videos, and player
// bodies that are not well formed are refused.

#include "roomcore/roomcoretesting.h"
#include "roomcore/studentlocalvideomanager.h"
#include "roomcore/teacherlocalvideomanager.h"
#include "roomcore/usermanager.h"
#include "roomcore/videoprotocolparser.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

namespace {

const QString kTopic = QStringLiteral("localvideo");
const QString kTeacher = QStringLiteral("t1");
const QString kStudent = QStringLiteral("s1");
const QString kUrl = QStringLiteral("http://127.0.0.1:8080/classmaterial/video/ball.webm");

// JSON numbers are doubles, which hold whole numbers exactly up to 2^53, far beyond a position in
// milliseconds.
QJsonObject player(const QString &state, qint64 position, int volume)
{
    return { { "state", state }, { "position", double(position) }, { "volume", volume } };
}

// The id matches the teacher id that init() sets, so both the role and the id say teacher.
void beTeacher()
{
    UserManager::instance()->setUserId(kTeacher);
    UserManager::instance()->setRole(1);
}

void beStudent()
{
    UserManager::instance()->setUserId(kStudent);
    UserManager::instance()->setRole(0);
}

VideoInfo ball()
{
    VideoInfo video;
    video.name = QStringLiteral("Ball");
    video.remoteUrl = kUrl;
    return video;
}

} // namespace

class TstLocalVideoManager : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // The reset comes first so that it cannot undo the teacher id set after it.
        RoomcoreTesting::resetRoom();
        UserManager::instance()->setTeacherId(kTeacher);
    }

    // Each row: what the teacher's player says after a start (stopped at 0, volume 80),
    // and what a student's client is told of it.
    void aStudentFollowsTheTeachersPlayer_data()
    {
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("told");

        QTest::newRow("play") << player("playing", 0, 80) << "play 1";
        // Going from stopped to paused is told as "play 0" although nothing was playing; the
        // position moves from 0 to 3000 and is told too, the volume stays 80 and is not.
        QTest::newRow("pause at 3 s") << player("paused", 3000, 80) << "play 0; progress 3000";
        QTest::newRow("seek while stopped") << player("stopped", 2500, 80) << "progress 2500";
        QTest::newRow("volume") << player("stopped", 0, 35) << "volume 35";
        // When all three change, the order is volume, play, position, so the student's player is
        // loud enough before it starts.
        QTest::newRow("play on from 1 s louder")
            << player("playing", 1000, 100) << "volume 100; play 1; progress 1000";
        QTest::newRow("nothing new") << player("stopped", 0, 80) << "";
    }

    void aStudentFollowsTheTeachersPlayer()
    {
        QFETCH(QJsonObject, body);
        QFETCH(QString, told);
        beStudent();
        StudentLocalVideoManager *video = StudentLocalVideoManager::instance();
        // The manager is a singleton that outlives this test, while the lambdas hold references to
        // local variables. With this object as their context, the connections end when it goes out
        // of scope.
        QObject listening;
        QStringList heard;
        connect(video, &LocalVideoManagerBase::onPlayVideo, &listening,
                [&](int playing) { heard << QStringLiteral("play %1").arg(playing); });
        connect(video, &StudentLocalVideoManager::onReceiveProgress, &listening,
                [&](int at) { heard << QStringLiteral("progress %1").arg(at); });
        connect(video, &StudentLocalVideoManager::onReceiveVolumn, &listening,
                [&](int volume) { heard << QStringLiteral("volume %1").arg(volume); });
        // No row expects a stop, so one sent for a player that was stopped already would make the
        // comparison fail.
        connect(video, &StudentLocalVideoManager::onStopVideo, &listening,
                [&] { heard << QStringLiteral("stop"); });

        RoomcoreTesting::receiveFromMember(kTeacher, kTopic, "video", { { "url", kUrl } });
        RoomcoreTesting::receiveFromMember(kTeacher, kTopic, "player", player("stopped", 0, 80));
        // Drops what the video and the first player state caused, so that just the change from
        // stopped, 0 and 80 is compared.
        heard.clear();
        RoomcoreTesting::receiveFromMember(kTeacher, kTopic, "player", body);
        QCOMPARE(heard.join(QStringLiteral("; ")), told);
    }

    void theTeachersStopIsAStop()
    {
        beStudent();
        StudentLocalVideoManager *video = StudentLocalVideoManager::instance();
        // Going from playing to stopped must come as one stop and not also as "play 0": the count
        // of play signals stays at the one from the start.
        QSignalSpy stops(video, &StudentLocalVideoManager::onStopVideo);
        QSignalSpy plays(video, &LocalVideoManagerBase::onPlayVideo);
        RoomcoreTesting::receiveFromMember(kTeacher, kTopic, "player", player("playing", 0, 80));
        RoomcoreTesting::receiveFromMember(kTeacher, kTopic, "player", player("stopped", 4000, 80));
        QCOMPARE(plays.size(), 1);
        QCOMPARE(stops.size(), 1);
    }

    // The teacher's calls go out as the player's state, which his own client hears back
    // without following it.
    void theTeachersCallsTellTheClass()
    {
        beTeacher();
        TeacherLocalVideoManager *video = TeacherLocalVideoManager::instance();
        QSignalSpy plays(video, &LocalVideoManagerBase::onPlayVideo);
        // Announces the video to the class; startVideo() with the same address then adds no second
        // announcement.
        video->setVideoUrl(kUrl);
        video->startVideo(kUrl, QStringLiteral("Ball"), QString());
        video->setVideoVolume(60);
        video->playVideo(true);
        video->setVideoProcess(5200);
        video->playVideo(false);
        // A position below 0 is sent as 0.
        video->setVideoProcess(-40);
        video->stopVideo();
        RoomcoreTesting::settleSync();

        QStringList sent;
        for (const SyncMessage &message : RoomcoreTesting::sentSyncMessages(kTopic)) {
            // The announcement of the video travels on the same topic and is not a player state.
            if (message.type != QLatin1String("player"))
                continue;
            VideoProtocolParser read;
            QString error;
            // What goes out is read with the parser that also judges incoming bodies, so a message
            // the class would refuse fails here.
            QVERIFY2(VideoProtocolParser::fromBody(message.body, &read, &error), qPrintable(error));
            sent << QStringLiteral("%1 %2 %3")
                        .arg(message.body.value("state").toString())
                        .arg(read.position)
                        .arg(read.volume);
        }
        // Each call after setVideoUrl() sends one whole state and changes just its own part.
        // Starting gives stopped 0 80, the volume call turns 80 into 60, play keeps both numbers,
        // the position call gives 5200, pause keeps it, -40 becomes 0, and stop ends at stopped 0
        // 60.
        QCOMPARE(sent,
                 QStringList({ "stopped 0 80", "stopped 0 60", "playing 0 60", "playing 5200 60",
                               "paused 5200 60", "paused 0 60", "stopped 0 60" }));
        // One announcement of the video, by setVideoUrl.
        QCOMPARE(RoomcoreTesting::sentOfType(kTopic, "video"), 1);
        QCOMPARE(plays.size(), 0);
    }

    void aStudentsClientNeverSpeaksForThePlayer_data()
    {
        // The number picks the call in the switch of the test below, where 4 falls to the default
        // branch.
        QTest::addColumn<int>("call");
        QTest::newRow("start") << 0;
        QTest::newRow("play") << 1;
        QTest::newRow("stop") << 2;
        QTest::newRow("position") << 3;
        QTest::newRow("volume") << 4;
    }

    void aStudentsClientNeverSpeaksForThePlayer()
    {
        QFETCH(int, call);
        beStudent();
        // The teacher's manager is used on a student's client on purpose: the role has to stop the
        // message, not the choice of class.
        TeacherLocalVideoManager *video = TeacherLocalVideoManager::instance();
        switch (call) {
        case 0:
            video->startVideo(kUrl, QStringLiteral("Ball"), QString());
            break;
        case 1:
            video->playVideo(true);
            break;
        case 2:
            video->stopVideo();
            break;
        case 3:
            video->setVideoProcess(1000);
            break;
        default:
            video->setVideoVolume(10);
            break;
        }
        RoomcoreTesting::settleSync();
        // Counts messages of every type on the topic, so an announcement of the video by
        // startVideo() would fail too.
        QCOMPARE(RoomcoreTesting::sentSyncMessages(kTopic).size(), 0);
    }

    void aPlayerFromAStudentIsRefused()
    {
        beStudent();
        QSignalSpy plays(StudentLocalVideoManager::instance(), &LocalVideoManagerBase::onPlayVideo);
        // The body is well formed and would start playback if the teacher sent it, so the sender
        // is the one reason to refuse it.
        RoomcoreTesting::receiveFromMember(QStringLiteral("s2"), kTopic, "player",
                                           player("playing", 0, 80));
        QCOMPARE(plays.size(), 0);
    }

    void aBadPlayerIsRefused_data()
    {
        QTest::addColumn<QJsonObject>("body");
        // The error has to contain this word, the name of the field at fault.
        QTest::addColumn<QString>("reason");
        QTest::newRow("unknown state") << player("rewinding", 0, 80) << "state";
        QTest::newRow("no state") << QJsonObject { { "position", 0 }, { "volume", 80 } } << "state";
        QTest::newRow("negative position") << player("playing", -1, 80) << "position";
        // Built by hand because player() takes a whole number and could not carry 1.5 or a text.
        QTest::newRow("fractional position")
            << QJsonObject { { "state", "playing" }, { "position", 1.5 }, { "volume", 80 } }
            << "position";
        QTest::newRow("position as text")
            << QJsonObject { { "state", "playing" }, { "position", "10" }, { "volume", 80 } }
            << "position";
        // The first volume out of range; 100 is accepted in the table for the following student.
        QTest::newRow("volume over 100") << player("playing", 0, 101) << "volume";
        QTest::newRow("no volume")
            << QJsonObject { { "state", "paused" }, { "position", 0 } } << "volume";
    }

    void aBadPlayerIsRefused()
    {
        QFETCH(QJsonObject, body);
        QFETCH(QString, reason);
        VideoProtocolParser read;
        // A marker that no row contains: a refused body must leave the output as it was.
        read.position = 777;
        QString error;
        QVERIFY(!VideoProtocolParser::fromBody(body, &read, &error));
        QVERIFY2(error.contains(reason), qPrintable(error));
        QCOMPARE(read.position, qint64(777));

        beStudent();
        StudentLocalVideoManager *video = StudentLocalVideoManager::instance();
        QSignalSpy plays(video, &LocalVideoManagerBase::onPlayVideo);
        QSignalSpy progress(video, &StudentLocalVideoManager::onReceiveProgress);
        QSignalSpy volume(video, &StudentLocalVideoManager::onReceiveVolumn);
        // The same body now comes through the room from the real teacher, so just its content can
        // be the reason that no signal follows.
        RoomcoreTesting::receiveFromMember(kTeacher, kTopic, "player", body);
        QCOMPARE(plays.size() + progress.size() + volume.size(), 0);
    }

    // A client entering a class whose video runs hears the class's stored state (here the
    // player before the video) and is told of the video with the player as the class left
    // it; a student's client is told to play along, the teacher's own player leads.
    void enteringAClassThatShowsAVideo_data()
    {
        QTest::addColumn<bool>("teacher");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("told");
        // The saved position comes with the video, then "play 1" starts the student's player. A
        // paused video brings no "play 0", since a player just opened is not running.
        QTest::newRow("student, playing") << false << "playing"
                                          << "video ball at 7000; play 1";
        QTest::newRow("student, paused") << false << "paused"
                                         << "video ball at 7000";
        QTest::newRow("teacher, playing") << true << "playing"
                                          << "video ball at 7000";
    }

    void enteringAClassThatShowsAVideo()
    {
        QFETCH(bool, teacher);
        QFETCH(QString, state);
        QFETCH(QString, told);
        // The role is set before current() is asked, so that the manager is looked up for the
        // right kind of client.
        teacher ? beTeacher() : beStudent();
        LocalVideoManagerBase *video = LocalVideoManagerBase::current();
        // Arrives before any video is known, so the state has to be kept until the video below
        // comes.
        RoomcoreTesting::receiveFromMember(kTeacher, kTopic, "player", player(state, 7000, 40));

        QObject listening;
        QStringList heard;
        const auto onVideo = [&](const VideoInfo &info) {
            // Read inside the signal, because a page opening the video needs the saved player at
            // that moment. -1 marks that there was none.
            const VideoProtocolParser *saved = video->getInitVideoParser();
            heard << QStringLiteral("video %1 at %2")
                         .arg(info.remoteUrl == kUrl ? "ball" : info.remoteUrl)
                         .arg(saved ? saved->position : -1);
        };
        connect(video, &LocalVideoManagerBase::onInitInfo, &listening, onVideo);
        // A student's client may hear of the video through this signal or through onInitInfo. Both
        // write to the same list, so being told twice would show as a second entry.
        if (!teacher)
            connect(StudentLocalVideoManager::instance(), &StudentLocalVideoManager::onReceiveUrl,
                    &listening, onVideo);
        connect(video, &LocalVideoManagerBase::onPlayVideo, &listening,
                [&](int playing) { heard << QStringLiteral("play %1").arg(playing); });
        RoomcoreTesting::receiveFromMember(kTeacher, kTopic, "video", { { "url", kUrl } });
        video->syncVideo();
        // The news may come from the event loop, so this waits for the first entry instead of
        // expecting it at once.
        QTRY_VERIFY(!heard.isEmpty());
        // Lets events still pending run, so that a late "play 1" or an unwanted extra signal is in
        // the list before it is compared.
        QTest::qWait(0);
        QCOMPARE(heard.join("; "), told);
        QVERIFY(video->getInitVideoParser());
        QCOMPARE(video->getInitVideoParser()->volume, 40);
        // The saved player stays after it has been read; it goes when its user deletes it here,
        // after which the getter returns null.
        video->deleteInitVideoParser();
        QVERIFY(!video->getInitVideoParser());
    }

    // A student in the class when the teacher opens a video starts it without a saved
    // state.
    void aVideoOpenedLiveHasNoSavedPlayer()
    {
        beStudent();
        StudentLocalVideoManager *video = StudentLocalVideoManager::instance();
        QSignalSpy arrived(video, &StudentLocalVideoManager::onReceiveUrl);
        RoomcoreTesting::receiveFromMember(kTeacher, kTopic, "video", { { "url", kUrl } });
        // Checked without waiting, so the signal has to be sent while the message is being
        // handled. No player state came before the video, so there is nothing to save.
        QCOMPARE(arrived.size(), 1);
        QVERIFY(!video->getInitVideoParser());
    }

    // Closing the video takes the page away from the class; the teacher's list of videos,
    // read from the room, stays for the next video.
    void closingTheVideoKeepsTheTeachersList()
    {
        beTeacher();
        TeacherLocalVideoManager *video = TeacherLocalVideoManager::instance();
        // The list is keyed by number, and getVideo(0) below reads the same key.
        video->setVideoMap({ { 0, ball() } });
        video->setVideoUrl(kUrl);
        video->startVideo(kUrl, QStringLiteral("Ball"), QString());
        // Lets the messages of the start go through first, so that closing acts on a video the
        // room already shows.
        RoomcoreTesting::settleSync();
        video->closeVideo(true);
        RoomcoreTesting::settleSync();
        QCOMPARE(RoomcoreTesting::sentOfType(kTopic, "videoClose"), 1);
        QVERIFY(!video->videoListEmpty());
        QCOMPARE(video->getVideo(0).remoteUrl, kUrl);
        // The current address is cleared while the entry in the list keeps its own, so the two
        // must not share one value.
        QVERIFY(video->getVideoUrl().isEmpty());
    }
};

QTEST_MAIN(TstLocalVideoManager)
#include "tst_localvideomanager.moc"
