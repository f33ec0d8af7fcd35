// The board's local video page on real video: a clip made by GStreamer's test source at
// test time, served from a loopback HTTP server and played through the media back end.
// The teacher plays, pauses and seeks it from the play bar and the class hears each step
// as the teacher's player; a student's page, given those messages through the room's
// channel, plays, pauses and seeks along, seeking only when it is a step or more away;
// a student's page never speaks for the teacher; a new clip replaces a running one.

#include "Dialogs/PlaybackDialog/videoplayer.h"
#include "Forms/Board/Module/Video/localvideomodule.h"
#include "app/Controls/dpiutil.h"
#include "app/Controls/tlabel.h"
#include "app/Global/globalconstants.h"
#include "http/mediahttpserver.h"
#include "http/testclip.h"
#include "roomcore/datacenter.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/usermanager.h"
#include "roomcore/videoprotocolparser.h"
#include "app/Controls/vslider.h"

#include <QCheckBox>
#include <QJsonObject>
#include <QLabel>
#include <QTest>

#include <memory>

namespace {

const QString kTeacher = QStringLiteral("t1");
const QString kStudent = QStringLiteral("s1");
const QString kTopic = QStringLiteral("localvideo");
// Starting a clip through the media back end on a loaded machine.
constexpr int kStartMs = 30000;

template<typename T>
T *child(QObject *parent, const char *name)
{
    T *found = parent->findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("no child %s", name);
    return found;
}

QJsonObject playerBody(const QString &state, qint64 position)
{
    return { { "state", state }, { "position", double(position) }, { "volume", 80 } };
}

// The player states the teacher's client sent, oldest first.
QVector<VideoProtocolParser> sentPlayers()
{
    QVector<VideoProtocolParser> sent;
    for (const SyncMessage &message : RoomcoreTesting::sentSyncMessages(kTopic)) {
        VideoProtocolParser read;
        QString error;
        if (message.type == QLatin1String("player")
            && VideoProtocolParser::fromBody(message.body, &read, &error))
            sent << read;
    }
    return sent;
}

bool sentState(VideoProtocolParser::PlayState state, qint64 atLeastMs = 0)
{
    for (const VideoProtocolParser &sent : sentPlayers()) {
        if (sent.state == state && sent.position >= atLeastMs)
            return true;
    }
    return false;
}

} // namespace

class TstLocalVideoModule : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void theTeacherPlaysPausesAndSeeksForTheClass();
    void aStudentFollowsTheTeachersPlayer();
    void aStudentSeeksOnlyAStepOrMoreAway_data();
    void aStudentSeeksOnlyAStepOrMoreAway();
    void aStudentsPageNeverSpeaksForTheTeacher();
    void aNewClipReplacesTheRunningOne();
    void theEndStopsTheClassAndPlayStartsItAgain();
    void muteRemembersTheVolume();
    void aClickOnTheVideoPlaysAndPauses();

private:
    void makePage(bool teacher);
    VideoInfo clip(const QString &name) const;
    VideoPlayer *player() const { return m_page->findChild<VideoPlayer *>(); }

    MediaHttpServer m_server;
    std::unique_ptr<QWidget> m_host;
    LocalVideoModule *m_page = nullptr;
};

void TstLocalVideoModule::initTestCase()
{
    DpiUtil::init();
    QString error;
    const QByteArray longClip = makeTestClip(40, &error);
    QVERIFY2(!longClip.isEmpty(), qPrintable(error));
    QVERIFY(m_server.start());
    m_server.serve("/v/long.avi", longClip, "video/x-msvideo");
    m_server.serve("/v/other.avi", longClip, "video/x-msvideo");
    const QByteArray shortClip = makeTestClip(2, &error);
    QVERIFY2(!shortClip.isEmpty(), qPrintable(error));
    m_server.serve("/v/short.avi", shortClip, "video/x-msvideo");
}

void TstLocalVideoModule::init()
{
    RoomcoreTesting::resetRoom();
    UserManager::instance()->setTeacherId(kTeacher);
}

void TstLocalVideoModule::cleanup()
{
    m_host.reset();
    m_page = nullptr;
}

void TstLocalVideoModule::makePage(bool teacher)
{
    UserManager::instance()->setUserId(teacher ? kTeacher : kStudent);
    UserManager::instance()->setRole(teacher ? 1 : 0);
    m_host = std::make_unique<QWidget>();
    m_host->resize(800, 450);
    m_page = new LocalVideoModule(m_host.get());
    m_page->resize(m_host->size());
    m_host->show();
}

VideoInfo TstLocalVideoModule::clip(const QString &name) const
{
    VideoInfo video;
    video.name = name;
    video.remoteUrl = m_server.url("/v/" + name);
    return video;
}

void TstLocalVideoModule::theTeacherPlaysPausesAndSeeksForTheClass()
{
    using State = VideoProtocolParser::PlayState;
    makePage(true);
    m_page->startPlay(clip("long.avi"));
    auto *total = child<QLabel>(m_page, "lbl_total_time");
    QTRY_VERIFY_WITH_TIMEOUT(total->text() != QLatin1String("--:--"), kStartMs);
    QTRY_VERIFY(RoomcoreTesting::wasCalled("TeacherLocalVideoManager", "startVideo"));

    auto *play = child<QCheckBox>(m_page, "check_play");
    play->click();
    QTRY_VERIFY_WITH_TIMEOUT(player()->isPlaying() && player()->position() >= 1000, kStartMs);
    QVERIFY(sentState(State::Playing));

    play->click();
    QTRY_VERIFY(player()->isPaused());
    QTRY_VERIFY(sentState(State::Paused, 1000));

    // A click on the progress groove at 30 s: the jump is told at once.
    play->click();
    QTRY_VERIFY_WITH_TIMEOUT(player()->isPlaying(), kStartMs);
    emit child<VSlider>(m_page, "slide_progress")->clicked(30);
    QTRY_VERIFY_WITH_TIMEOUT(player()->position() >= 30000, kStartMs);
    QTRY_VERIFY(sentState(State::Playing, 30000));
    for (const auto &request : m_server.requests("/v/long.avi"))
        QCOMPARE(request.headers.value("referer"), classroomWebSite.toUtf8());
}

void TstLocalVideoModule::aStudentFollowsTheTeachersPlayer()
{
    makePage(false);
    RoomcoreTesting::receiveFromMember(kTeacher, kTopic, "video",
                                       { { "url", clip("long.avi").remoteUrl } });
    m_page->startPlay(clip("long.avi"));
    auto *progress = child<VSlider>(m_page, "slide_progress");
    QTRY_VERIFY_WITH_TIMEOUT(progress->maximum() > 0, kStartMs);
    QVERIFY(child<QWidget>(m_host.get(), "LocalVideoPlayBar")->isHidden());

    RoomcoreTesting::receiveFromMember(kTeacher, kTopic, "player", playerBody("playing", 0));
    QTRY_VERIFY_WITH_TIMEOUT(player()->isPlaying() && player()->position() >= 500, kStartMs);

    RoomcoreTesting::receiveFromMember(kTeacher, kTopic, "player", playerBody("playing", 25000));
    QTRY_VERIFY_WITH_TIMEOUT(player()->position() >= 25000, kStartMs);
    QTRY_VERIFY(progress->value() >= 25);

    RoomcoreTesting::receiveFromMember(kTeacher, kTopic, "player", playerBody("paused", 26000));
    QTRY_VERIFY_WITH_TIMEOUT(player()->isPaused(), kStartMs);

    RoomcoreTesting::receiveFromMember(kTeacher, kTopic, "player", playerBody("stopped", 26000));
    QTRY_VERIFY_WITH_TIMEOUT(!player()->isPlaying() && !player()->isPaused(), kStartMs);
}

void TstLocalVideoModule::aStudentSeeksOnlyAStepOrMoreAway_data()
{
    QTest::addColumn<qint64>("offsetMs");
    QTest::addColumn<bool>("seeks");
    QTest::newRow("half a step ahead") << qint64(500) << false;
    QTest::newRow("just under a step behind") << qint64(-900) << false;
    QTest::newRow("three steps ahead") << qint64(3000) << true;
    QTest::newRow("two steps behind") << qint64(-2000) << true;
}

void TstLocalVideoModule::aStudentSeeksOnlyAStepOrMoreAway()
{
    QFETCH(qint64, offsetMs);
    QFETCH(bool, seeks);
    makePage(false);
    m_page->startPlay(clip("long.avi"));
    QTRY_VERIFY_WITH_TIMEOUT(child<VSlider>(m_page, "slide_progress")->maximum() > 0, kStartMs);
    // Paused at 10 s, where a paused player stays.
    RoomcoreTesting::receiveFromMember(kTeacher, kTopic, "player", playerBody("playing", 0));
    QTRY_VERIFY_WITH_TIMEOUT(player()->isPlaying(), kStartMs);
    RoomcoreTesting::receiveFromMember(kTeacher, kTopic, "player", playerBody("paused", 10000));
    QTRY_VERIFY_WITH_TIMEOUT(player()->isPaused() && qAbs(player()->position() - 10000) < 300,
                             kStartMs);
    const qint64 before = player()->position();

    RoomcoreTesting::receiveFromMember(kTeacher, kTopic, "player",
                                       playerBody("paused", before + offsetMs));
    if (seeks) {
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(player()->position() - (before + offsetMs)) < 300, kStartMs);
    } else {
        // A seek would have been asked at once; the paused player stays where it was.
        QTest::qWait(300);
        QCOMPARE(player()->position(), before);
    }
}

void TstLocalVideoModule::aStudentsPageNeverSpeaksForTheTeacher()
{
    makePage(false);
    m_page->startPlay(clip("long.avi"));
    QTRY_VERIFY_WITH_TIMEOUT(child<VSlider>(m_page, "slide_progress")->maximum() > 0, kStartMs);
    RoomcoreTesting::receiveFromMember(kTeacher, kTopic, "player", playerBody("playing", 0));
    QTRY_VERIFY_WITH_TIMEOUT(player()->isPlaying() && player()->position() >= 500, kStartMs);
    m_page->togglePlay();
    m_page->pauseIfPlaying();
    QTest::qWait(100);
    for (const char *call : { "startVideo", "closeVideo", "playVideo", "stopVideo",
                              "setVideoProcess", "setVideoVolume", "setVideoUrl" })
        QVERIFY2(!RoomcoreTesting::wasCalled("TeacherLocalVideoManager", call), call);
    QCOMPARE(RoomcoreTesting::sentSyncMessages(kTopic).size(), 0);
    // The student's Space and clicks play nothing of their own.
    QVERIFY(player()->isPlaying());
}

void TstLocalVideoModule::aNewClipReplacesTheRunningOne()
{
    makePage(true);
    m_page->startPlay(clip("long.avi"));
    QTRY_VERIFY_WITH_TIMEOUT(
        child<QLabel>(m_page, "lbl_total_time")->text() != QLatin1String("--:--"), kStartMs);
    child<QCheckBox>(m_page, "check_play")->click();
    QTRY_VERIFY_WITH_TIMEOUT(player()->isPlaying() && player()->position() >= 2000, kStartMs);
    RoomcoreTesting::clearJournal();

    m_page->startPlay(clip("other.avi"));
    QVERIFY(RoomcoreTesting::wasCalled("TeacherLocalVideoManager", "closeVideo"));
    const auto started = RoomcoreTesting::calls("TeacherLocalVideoManager", "startVideo");
    QCOMPARE(started.size(), 1);
    QCOMPARE(started.first().args.first().toString(), clip("other.avi").remoteUrl);
    QVERIFY(!child<QCheckBox>(m_page, "check_play")->isChecked());
    QTRY_VERIFY_WITH_TIMEOUT(!m_server.requests("/v/other.avi").isEmpty(), kStartMs);

    // The new clip plays from its start, not from where the old one stopped.
    child<QCheckBox>(m_page, "check_play")->click();
    QTRY_VERIFY_WITH_TIMEOUT(player()->isPlaying() && player()->position() > 0, kStartMs);
    QVERIFY2(player()->position() < 1500, qPrintable(QString::number(player()->position())));
}

// At its end the clip shows the placeholder and the class hears the stop; played again,
// it starts from the beginning for everyone.
void TstLocalVideoModule::theEndStopsTheClassAndPlayStartsItAgain()
{
    using State = VideoProtocolParser::PlayState;
    makePage(true);
    m_page->startPlay(clip("short.avi"));
    auto *placeholder = m_page->findChild<TLabel *>();
    QVERIFY(placeholder);
    QTRY_VERIFY_WITH_TIMEOUT(
        child<QLabel>(m_page, "lbl_total_time")->text() != QLatin1String("--:--"), kStartMs);
    auto *play = child<QCheckBox>(m_page, "check_play");
    play->click();
    QTRY_VERIFY_WITH_TIMEOUT(player()->isPlaying(), kStartMs);
    QTRY_VERIFY(placeholder->isHidden());
    QTRY_VERIFY_WITH_TIMEOUT(!play->isChecked(), kStartMs);
    QVERIFY(!placeholder->isHidden());
    QTRY_COMPARE(sentPlayers().last().state, State::Stopped);

    RoomcoreTesting::clearSentSyncMessages();
    play->click();
    QTRY_VERIFY_WITH_TIMEOUT(player()->isPlaying(), kStartMs);
    QVERIFY2(player()->position() < 1000, qPrintable(QString::number(player()->position())));
    QTRY_VERIFY(sentState(State::Playing));
}

// Muting sets the class's volume to 0 and remembers the slider's; unmuting gives it back,
// and so does moving the volume slider while muted.
void TstLocalVideoModule::muteRemembersTheVolume()
{
    makePage(true);
    m_page->startPlay(clip("long.avi"));
    auto *slider = m_host->findChild<VSlider *>(QStringLiteral("slide_volume"));
    QVERIFY(slider);
    QTRY_COMPARE_WITH_TIMEOUT(slider->value(), 80, kStartMs);
    slider->setValue(60);
    slider->setSliderDown(true);
    slider->setSliderDown(false);
    QTRY_COMPARE(sentPlayers().last().volume, 60);

    auto *mute = child<QCheckBox>(m_page, "check_volume");
    mute->click();
    QCOMPARE(slider->value(), 0);
    QTRY_COMPARE(sentPlayers().last().volume, 0);
    QVERIFY(player()->isMute());

    mute->click();
    QCOMPARE(slider->value(), 60);
    QTRY_COMPARE(sentPlayers().last().volume, 60);
    QVERIFY(!player()->isMute());

    // Muted again, a move of the slider unmutes.
    mute->click();
    QVERIFY(player()->isMute());
    slider->setValue(30);
    emit slider->sliderMoved(30);
    QVERIFY(!mute->isChecked());
    QVERIFY(!player()->isMute());
    QTRY_COMPARE(sentPlayers().last().volume, 30);
}

// The teacher's click on the placeholder starts the clip, a click on the picture pauses
// and plays it again, each once.
void TstLocalVideoModule::aClickOnTheVideoPlaysAndPauses()
{
    makePage(true);
    m_page->startPlay(clip("long.avi"));
    QTRY_VERIFY_WITH_TIMEOUT(
        child<QLabel>(m_page, "lbl_total_time")->text() != QLatin1String("--:--"), kStartMs);
    auto *placeholder = m_page->findChild<TLabel *>();
    QTest::mouseClick(placeholder, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(player()->isPlaying() && player()->position() > 0, kStartMs);

    QWidget *picture = player()->videoWidget();
    QTest::mouseClick(picture, Qt::LeftButton);
    QTRY_VERIFY(player()->isPaused());
    QVERIFY(!child<QCheckBox>(m_page, "check_play")->isChecked());
    QTest::mouseClick(picture, Qt::LeftButton);
    QTRY_VERIFY(player()->isPlaying());
    QVERIFY(child<QCheckBox>(m_page, "check_play")->isChecked());
}

QTEST_MAIN(TstLocalVideoModule)
#include "tst_localvideomodule.moc"
