// The replay players on real video: short clips made by GStreamer's test source, served
// from a loopback HTTP server, played through the media back end.  They play with the
// classroom site as the referrer, seek when the progress handle is dragged and released
// (and only then) or the progress track is clicked, also while paused and after the end
// (which the window tells), step and move on to the next part, report the viewer's progress to
// the class server, and tell once that the replay's end is near.

#include "Dialogs/PlaybackDialog/playbackcontroller.h"
#include "Dialogs/PlaybackDialog/playbackdialog.h"
#include "Forms/Replay/replayvideowidget.h"
#include "app/Controls/ttoast.h"
#include "app/Global/globalconstants.h"
#include "http/mediahttpserver.h"
#include "http/testclip.h"
#include "roomcore/configmanager.h"
#include "roomcore/datacenter.h"
#include "roomcore/roomcoretesting.h"
#include "utilcore/pathutil.h"
#include "utilcore/timeutil.h"
#include "widgets/toasts.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMediaPlayer>
#include <QSettings>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

namespace {

constexpr int kLiveId = 10001;
constexpr int kHeartbeatMs = 300;
// Starting a part through the media back end on a loaded machine.
constexpr int kStartMs = 30000;

template<typename T>
T *child(QObject *parent, const char *name)
{
    T *found = parent->findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("no child %s", name);
    return found;
}

// Drags the progress handle to the value and lets it go, as a user's drag does.
void dragTo(QSlider *slider, int value)
{
    slider->setSliderDown(true);
    slider->setSliderPosition(value);
    slider->setSliderDown(false);
}

// A click of the mouse on the progress track where it shows the value.
void clickTrack(QSlider *slider, int value)
{
    const int range = slider->maximum() - slider->minimum();
    const int x = ((value - slider->minimum()) * slider->width() + range - 1) / range;
    const QPoint place(qMin(x, slider->width() - 1), slider->height() / 2);
    QTest::mouseMove(slider, place);
    QTest::mouseClick(slider, Qt::LeftButton, Qt::NoModifier, place);
}

} // namespace

class TstPlaybackPlayer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void playsWithTheClassroomSiteAsReferrer();
    void releaseAfterADragSeeks();
    void releaseWithoutADragDoesNotSeek();
    void aClickOnTheTrackSeeks();
    void aDragWhilePausedSeeksAndTheHandleStays();
    void afterTheEndTheWindowSaysSoAndASeekPlaysFromThere_data();
    void afterTheEndTheWindowSaysSoAndASeekPlaysFromThere();
    void nextStopsAndOpensTheNextPart();
    void endOfAPartOpensTheNext();
    void playAfterTheEndStartsOver();
    void heartbeatTellsTheProgress();
    void replayReachedOnceNearTheEnd();
    void unknownLengthTellsNothing();
    void zeroNotifyIntervalKeepsTheUnit();
    void muteRemembersTheVolume();

private:
    QString partUrl(const QString &name) const { return m_server.url("/v/" + name); }

    MediaHttpServer m_server;
};

void TstPlaybackPlayer::initTestCase()
{
    QString error;
    const QByteArray shortClip = makeTestClip(3, &error);
    QVERIFY2(!shortClip.isEmpty(), qPrintable(error));
    const QByteArray longClip = makeTestClip(90, &error);
    QVERIFY2(!longClip.isEmpty(), qPrintable(error));
    QVERIFY(m_server.start());
    m_server.serve("/v/short0.avi", shortClip, "video/x-msvideo");
    m_server.serve("/v/short1.avi", shortClip, "video/x-msvideo");
    m_server.serve("/v/long.avi", longClip, "video/x-msvideo");
    m_server.serve(QStringLiteral("/app/student/heartbeat?liveId=%1").arg(kLiveId),
                   R"({"code":200,"data":{},"message":"ok"})", "application/json");

    // The beat, shortened through the test setting.
    QDir().mkpath(PathUtil::getClassAppDataDir());
    QSettings settings(QDir(PathUtil::getClassAppDataDir()).filePath("testconfig.ini"),
                       QSettings::IniFormat);
    settings.setValue("replayHeartbeatMs", kHeartbeatMs);
}

void TstPlaybackPlayer::init()
{
    RoomcoreTesting::resetRoom();
    DataCenter::instance()->getConfigModel()->host = m_server.url(QString());
    DataCenter::instance()->getClassroomModel()->liveId = kLiveId;
}

void TstPlaybackPlayer::cleanup()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<TToast *>(widget))
            delete widget;
    }
}

void TstPlaybackPlayer::playsWithTheClassroomSiteAsReferrer()
{
    PlayBackDialog dialog(nullptr, { { 0, partUrl("long.avi") } });
    dialog.playVideoAt(0);
    auto *play = child<QCheckBox>(&dialog, "check_play");
    auto *current = child<QLabel>(&dialog, "lbl_cur_time");
    QTRY_VERIFY_WITH_TIMEOUT(play->isChecked(), kStartMs);
    VideoPlayer *player = dialog.controller()->player();
    QTRY_VERIFY_WITH_TIMEOUT(player->duration() >= 85000, kStartMs);
    QTRY_COMPARE_WITH_TIMEOUT(child<QLabel>(&dialog, "lbl_total_time")->text(),
                              timeToString(player->duration()), kStartMs);
    QTRY_VERIFY_WITH_TIMEOUT(current->text() != QLatin1String("00:00")
                                 && current->text() != QLatin1String("0:00"),
                             kStartMs);
    QVERIFY(player->isPlaying());

    const auto media = m_server.requests("/v/long.avi");
    QVERIFY(!media.isEmpty());
    for (const auto &request : media)
        QCOMPARE(request.headers.value("referer"), classroomWebSite.toUtf8());
}

void TstPlaybackPlayer::releaseAfterADragSeeks()
{
    PlayBackDialog dialog(nullptr, { { 0, partUrl("long.avi") } });
    dialog.playVideoAt(0);
    VideoPlayer *player = dialog.controller()->player();
    // The length of a stream is known once its end was looked at.
    QTRY_VERIFY_WITH_TIMEOUT(player->isPlaying() && player->position() >= 1000, kStartMs);
    QVERIFY(player->duration() >= 85000);

    dragTo(child<QSlider>(&dialog, "slide_progress"), 80);
    // Playing from the start would take well over a minute to get there.
    QTRY_VERIFY_WITH_TIMEOUT(player->position() >= 80000, kStartMs);
    for (const auto &request : m_server.requests("/v/long.avi"))
        QCOMPARE(request.headers.value("referer"), classroomWebSite.toUtf8());
}

void TstPlaybackPlayer::releaseWithoutADragDoesNotSeek()
{
    PlayBackDialog dialog(nullptr, { { 0, partUrl("long.avi") } });
    dialog.playVideoAt(0);
    VideoPlayer *player = dialog.controller()->player();
    QTRY_VERIFY_WITH_TIMEOUT(player->isPlaying() && player->position() >= 2000, kStartMs);

    QSignalSpy positions(player, &VideoPlayer::positionChanged);
    auto *progress = child<QSlider>(&dialog, "slide_progress");
    progress->setSliderDown(true); // a click on the handle that moves nothing
    progress->setSliderDown(false);
    QTRY_VERIFY_WITH_TIMEOUT(positions.size() >= 2, kStartMs);
    for (const auto &arguments : positions)
        QVERIFY2(arguments.first().toLongLong() >= 1500,
                 qPrintable(QString::number(arguments.first().toLongLong())));
}

void TstPlaybackPlayer::aClickOnTheTrackSeeks()
{
    PlayBackDialog dialog(nullptr, { { 0, partUrl("long.avi") } });
    dialog.playVideoAt(0);
    VideoPlayer *player = dialog.controller()->player();
    QTRY_VERIFY_WITH_TIMEOUT(player->isPlaying() && player->position() >= 1000, kStartMs);
    QVERIFY(player->duration() >= 85000);

    auto *progress = child<QSlider>(&dialog, "slide_progress");
    clickTrack(progress, 80);
    QTRY_VERIFY_WITH_TIMEOUT(player->position() >= 79000, kStartMs);
    QVERIFY2(progress->value() >= 79, qPrintable(QString::number(progress->value())));
    QVERIFY(player->isPlaying());
}

void TstPlaybackPlayer::aDragWhilePausedSeeksAndTheHandleStays()
{
    PlayBackDialog dialog(nullptr, { { 0, partUrl("long.avi") } });
    dialog.playVideoAt(0);
    VideoPlayer *player = dialog.controller()->player();
    QTRY_VERIFY_WITH_TIMEOUT(player->isPlaying() && player->position() >= 1000, kStartMs);
    auto *play = child<QCheckBox>(&dialog, "check_play");
    play->click();
    QTRY_VERIFY_WITH_TIMEOUT(player->isPaused(), kStartMs);

    auto *progress = child<QSlider>(&dialog, "slide_progress");
    dragTo(progress, 60);
    QTRY_VERIFY_WITH_TIMEOUT(player->position() >= 59000, kStartMs);
    QVERIFY(player->isPaused());
    // The handle stays where it was left (the player reports where the seek landed).
    QTest::qWait(300);
    QVERIFY2(qAbs(progress->value() - 60) <= 1, qPrintable(QString::number(progress->value())));

    // Playing on goes from there.
    play->click();
    QTRY_VERIFY_WITH_TIMEOUT(player->isPlaying() && player->position() >= 61000, kStartMs);
}

void TstPlaybackPlayer::afterTheEndTheWindowSaysSoAndASeekPlaysFromThere_data()
{
    QTest::addColumn<bool>("click");
    QTest::newRow("a click on the track") << true;
    QTest::newRow("a drag of the handle") << false;
}

void TstPlaybackPlayer::afterTheEndTheWindowSaysSoAndASeekPlaysFromThere()
{
    QFETCH(bool, click);
    PlayBackDialog dialog(nullptr, { { 0, partUrl("short0.avi") } });
    auto *ended = child<QLabel>(&dialog, "endNotice");
    QVERIFY(ended->isHidden());
    dialog.playVideoAt(0);
    VideoPlayer *player = dialog.controller()->player();
    QSignalSpy stops(player, &VideoPlayer::stopped);
    QTRY_VERIFY_WITH_TIMEOUT(stops.size() == 1, kStartMs);
    // The window says the replay is over, over the video.
    QVERIFY(ended->isVisible());
    QCOMPARE(ended->text(), QStringLiteral("the replay has ended"));
    QVERIFY(ended->geometry().intersects(player->videoWidget()->geometry()));

    // The part plays again from its third second: past the moment it opens, it never
    // reports its first ones.
    QList<qint64> replayed;
    connect(player, &VideoPlayer::positionChanged, &dialog, [&](qint64 position) {
        if (stops.size() == 1 && player->isPlaying())
            replayed.append(position);
    });
    auto *progress = child<QSlider>(&dialog, "slide_progress");
    QCOMPARE(progress->maximum(), 3);
    if (click)
        clickTrack(progress, 2);
    else
        dragTo(progress, 2);
    QTRY_VERIFY_WITH_TIMEOUT(player->isPlaying(), kStartMs);
    QVERIFY(ended->isHidden());
    QVERIFY(child<QCheckBox>(&dialog, "check_play")->isChecked());
    QTRY_VERIFY_WITH_TIMEOUT(stops.size() == 2, kStartMs);
    QVERIFY(!replayed.isEmpty());
    for (qint64 position : qAsConst(replayed))
        QVERIFY2(position < 300 || position >= 1800, qPrintable(QString::number(position)));
    QVERIFY(ended->isVisible());
}

void TstPlaybackPlayer::nextStopsAndOpensTheNextPart()
{
    PlayBackDialog dialog(nullptr, { { 0, partUrl("long.avi") }, { 1, partUrl("short1.avi") } });
    dialog.playVideoAt(0);
    VideoPlayer *player = dialog.controller()->player();
    QTRY_VERIFY_WITH_TIMEOUT(player->isPlaying() && player->position() > 0, kStartMs);
    auto *next = child<QCheckBox>(&dialog, "next");
    auto *prev = child<QCheckBox>(&dialog, "prev");
    QVERIFY(!next->isHidden());
    QVERIFY(!prev->isHidden());

    next->click();
    // The bar resets at once; the next part opens after the stop.
    QCOMPARE(dialog.currentIndex(), 1);
    QVERIFY(!child<QCheckBox>(&dialog, "check_play")->isChecked());
    QCOMPARE(child<QSlider>(&dialog, "slide_progress")->value(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!m_server.requests("/v/short1.avi").isEmpty(), kStartMs);
    QTRY_VERIFY_WITH_TIMEOUT(player->isPlaying(), kStartMs);
    QCOMPARE(player->file(), partUrl("short1.avi"));

    next->click(); // the last part: nothing further
    QCOMPARE(dialog.currentIndex(), 1);
}

void TstPlaybackPlayer::endOfAPartOpensTheNext()
{
    PlayBackDialog dialog(nullptr, { { 0, partUrl("short0.avi") }, { 1, partUrl("short1.avi") } });
    dialog.playVideoAt(0);
    VideoPlayer *player = dialog.controller()->player();
    QSignalSpy stops(player, &VideoPlayer::stopped);
    // Less than 3 s are left from the start of these parts.
    QTRY_VERIFY_WITH_TIMEOUT(
        Toasts::texts().contains(QStringLiteral("the next video will autoplay soon")), kStartMs);
    QTRY_VERIFY_WITH_TIMEOUT(stops.size() == 1, kStartMs);
    QTRY_COMPARE_WITH_TIMEOUT(dialog.currentIndex(), 1, kStartMs);
    QTRY_VERIFY_WITH_TIMEOUT(player->isPlaying(), kStartMs);
    QCOMPARE(player->file(), partUrl("short1.avi"));

    // The last part ends with the bar showing play, and nothing more opens.
    QTRY_VERIFY_WITH_TIMEOUT(Toasts::texts().contains(QStringLiteral("almost finished")), kStartMs);
    QTRY_VERIFY_WITH_TIMEOUT(stops.size() == 2, kStartMs);
    QTest::qWait(800);
    QCOMPARE(dialog.currentIndex(), 1);
    QVERIFY(!player->isPlaying());
    QVERIFY(!child<QCheckBox>(&dialog, "check_play")->isChecked());
}

void TstPlaybackPlayer::playAfterTheEndStartsOver()
{
    PlayBackDialog dialog(nullptr, { { 0, partUrl("short0.avi") } });
    dialog.playVideoAt(0);
    VideoPlayer *player = dialog.controller()->player();
    QSignalSpy stops(player, &VideoPlayer::stopped);
    QTRY_VERIFY_WITH_TIMEOUT(stops.size() == 1, kStartMs);
    auto *play = child<QCheckBox>(&dialog, "check_play");
    QVERIFY(!play->isChecked());

    // The part plays again from its start, past its first second before it stops again
    // (positions as the player reports them: a poll on a busy machine may only see the end).
    qint64 before = -1;
    qint64 reached = -1;
    connect(player, &VideoPlayer::positionChanged, &dialog, [&](qint64 position) {
        if (stops.size() == 1)
            reached = qMax(reached, position);
        if (before < 0)
            before = position;
    });
    play->click();
    QTRY_VERIFY_WITH_TIMEOUT(reached >= 1000, kStartMs);
    QVERIFY2(before < 1000, qPrintable(QString::number(before))); // from its start
    QCOMPARE(stops.size(), 1);
}

void TstPlaybackPlayer::heartbeatTellsTheProgress()
{
    const QString path = QStringLiteral("/app/student/heartbeat?liveId=%1").arg(kLiveId);
    const int before = m_server.requests(path).size();
    PlayBackDialog dialog(nullptr, { { 0, partUrl("long.avi") } });
    dialog.playVideoAt(0);
    VideoPlayer *player = dialog.controller()->player();
    QTRY_VERIFY_WITH_TIMEOUT(player->isPlaying() && player->position() >= 2000, kStartMs);
    const int playing = m_server.requests(path).size();
    QTRY_VERIFY_WITH_TIMEOUT(m_server.requests(path).size() >= playing + 2, kStartMs);
    QVERIFY(playing > before); // it beats from the start, whatever the video does

    const auto beat = m_server.requests(path).last();
    QCOMPARE(beat.method, QByteArray("POST"));
    QCOMPARE(beat.headers.value("content-type"), QByteArray("application/json"));
    const QJsonObject body = QJsonDocument::fromJson(beat.body).object();
    QCOMPARE(body.value("client").toString(), QStringLiteral("PC"));
    QCOMPARE(body.value("isLive").toBool(true), false);
    const QJsonObject ext = body.value("ext").toArray().first().toObject();
    QCOMPARE(ext.value("type").toString(), QStringLiteral("REPLAY"));
    const QJsonObject data = ext.value("data").toObject();
    QCOMPARE(data.value("videoUrl").toString(), partUrl("long.avi"));
    QCOMPARE(data.value("videoIndex").toInt(-1), 0);
    QVERIFY2(data.value("position").toInt() >= 2, beat.body.constData());
}

void TstPlaybackPlayer::replayReachedOnceNearTheEnd()
{
    ReplayVideoWidget video(nullptr, { { 0, partUrl("short0.avi") } });
    QWidget bar;
    video.setUi(PlaybackController::setupBar(&bar));
    QVERIFY(child<QCheckBox>(&bar, "next")->isHidden());
    QSignalSpy reached(&video, &ReplayVideoWidget::sigReplayReached);
    QSignalSpy positions(&video, &ReplayVideoWidget::sigUpdatePosition);
    video.playVideoAt(0);
    QSignalSpy stops(video.controller()->player(), &VideoPlayer::stopped);
    QTRY_VERIFY_WITH_TIMEOUT(stops.size() == 1, kStartMs);
    QVERIFY(positions.size() >= 2);
    // A part shorter than ten minutes is near its end from the first position on.
    QCOMPARE(reached.size(), 1);
}

void TstPlaybackPlayer::unknownLengthTellsNothing()
{
    // Nothing loaded: the length is unknown (0), which says nothing about the end.
    ReplayVideoWidget video(nullptr, { { 0, partUrl("short0.avi") } });
    QWidget bar;
    video.setUi(PlaybackController::setupBar(&bar));
    QSignalSpy reached(&video, &ReplayVideoWidget::sigReplayReached);
    QSignalSpy positions(&video, &ReplayVideoWidget::sigUpdatePosition);
    video.controller()->updateSlider(1000);
    QCOMPARE(positions.size(), 1);
    QCOMPARE(reached.size(), 0);
    QVERIFY(Toasts::texts().isEmpty());
}

void TstPlaybackPlayer::zeroNotifyIntervalKeepsTheUnit()
{
    PlayBackDialog dialog(nullptr, { { 0, partUrl("long.avi") } });
    dialog.playVideoAt(0);
    VideoPlayer *player = dialog.controller()->player();
    QTRY_VERIFY_WITH_TIMEOUT(player->isPlaying() && player->duration() >= 85000, kStartMs);
    auto *media = player->findChild<QMediaPlayer *>();
    QVERIFY(media);
    media->setNotifyInterval(0); // reaches the bar's unit at once
    QTRY_COMPARE_WITH_TIMEOUT(child<QSlider>(&dialog, "slide_progress")->maximum(),
                              int(player->duration() / 1000), kStartMs);
}

void TstPlaybackPlayer::muteRemembersTheVolume()
{
    PlayBackDialog dialog(nullptr, { { 0, partUrl("short0.avi") } });
    VideoPlayer *player = dialog.controller()->player();
    auto *volume = child<QSlider>(&dialog, "slide_volume");
    auto *mute = child<QCheckBox>(&dialog, "check_volume");
    volume->setSliderDown(true);
    volume->setSliderPosition(60);
    volume->setSliderDown(false);
    QCOMPARE(player->volume(), 0.6);

    mute->click();
    QCOMPARE(volume->value(), 0);
    QCOMPARE(player->volume(), 0.0);
    mute->click();
    QCOMPARE(volume->value(), 60);
    QCOMPARE(player->volume(), 0.6);
}

QTEST_MAIN(TstPlaybackPlayer)
#include "tst_playbackplayer.moc"
