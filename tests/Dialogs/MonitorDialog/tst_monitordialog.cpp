// The teacher's monitor window: a tile for every online student who sends video and for no
// one else (the teacher, a student without video, a student twice), tiles that come with a
// video stream and go with the member, the note while nobody is there, the students' video
// subscribed only while the window shows, and a double-click that asks for the student on
// stage.

#include "Dialogs/MonitorDialog/monitordialog.h"

#include "Forms/Seat/monitoruserwidget.h"
#include "app/Global/windownames.h"

#include "BaseWidgets/dstatebutton.h"
#include "roomcore/goonmanager.h"
#include "roomcore/membermanager.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/rtcenginemanager.h"
#include "roomcore/rtceventlistener.h"
#include "roomcore/usermanager.h"

#include <QLabel>
#include <QScrollArea>
#include <QSet>
#include <QTest>

#include <memory>

namespace {

const QString kTeacher = QStringLiteral("t1");

void joins(const QString &id, int camera = 1)
{
    RoomcoreTesting::listInRoster(id, id.toUpper());
    RoomcoreTesting::receiveFromMember(id, QStringLiteral("member"), QStringLiteral("join"),
                                       { { "userId", id },
                                         { "nickname", id },
                                         { "role", 0 },
                                         { "camera", camera },
                                         { "microphone", 1 } });
}

QSet<QString> tiles(const MonitorDialog &monitor)
{
    QSet<QString> ids;
    for (MonitorUserWidget *tile : monitor.findChildren<MonitorUserWidget *>()) {
        if (!tile->isHidden())
            ids.insert(tile->userId());
    }
    return ids;
}

// The engine's last word on subscribing the member's video; empty when it heard none.
QString lastSubscription(const QString &userId)
{
    QString last;
    for (const RoomJournal::Entry &call : RoomcoreTesting::calls(
             QStringLiteral("RtcEngineBase"), QStringLiteral("subscribeVideo"))) {
        if (call.args.value(0).toString() == userId)
            last = call.args.value(1).toBool() ? QStringLiteral("on") : QStringLiteral("off");
    }
    return last;
}

} // namespace

class TstMonitorDialog : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void aClassWithoutStudentsShowsTheNote();
    void tilesForOnlineStudentsWithVideo_data();
    void tilesForOnlineStudentsWithVideo();
    void tilesFollowStreamsAndMembers();
    void videoIsSubscribedOnlyWhileShown();
    void aDoubleClickAsksForTheStage();
    void visibleButtonStartsAsTheSeat();
};

void TstMonitorDialog::init()
{
    RoomcoreTesting::resetRoom();
    UserManager::instance()->setRole(1);
    UserManager::instance()->setUserId(kTeacher);
    UserManager::instance()->setTeacherId(kTeacher);
    QVERIFY(RtcEngineManager::instance()->initEngine(0));
    RoomcoreTesting::listInRoster(kTeacher, QStringLiteral("Teacher"), 1);
    MemberManager::instance()->syncMembers();
    QTRY_VERIFY(MemberManager::instance()->isUserOnline(kTeacher));
}

void TstMonitorDialog::aClassWithoutStudentsShowsTheNote()
{
    MonitorDialog monitor;
    monitor.showMonitor();
    QCOMPARE(monitor.objectName(), QString(WindowName::MonitorDialog));
    QVERIFY(monitor.findChild<QLabel *>(QStringLiteral("label_no_student"))->isVisible());
    QVERIFY(!monitor.findChild<QScrollArea *>(QStringLiteral("scrollArea"))->isVisible());
    QVERIFY(tiles(monitor).isEmpty());
}

void TstMonitorDialog::tilesForOnlineStudentsWithVideo_data()
{
    QTest::addColumn<QStringList>("withVideo");
    QTest::addColumn<QStringList>("withoutVideo");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("two with video")
        << QStringList { "s1", "s2" } << QStringList {} << QStringList { "s1", "s2" };
    QTest::newRow("one without") << QStringList { "s1" } << QStringList { "s2" }
                                 << QStringList { "s1" };
    QTest::newRow("the teacher's video")
        << QStringList { "s1", kTeacher } << QStringList {} << QStringList { "s1" };
}

void TstMonitorDialog::tilesForOnlineStudentsWithVideo()
{
    QFETCH(QStringList, withVideo);
    QFETCH(QStringList, withoutVideo);
    QFETCH(QStringList, shown);
    for (const QString &id : withVideo + withoutVideo) {
        if (id != kTeacher)
            joins(id);
    }
    for (const QString &id : withVideo)
        MemberManager::instance()->addVideoUser(id);
    MonitorDialog monitor;
    // Told again: still one tile each.
    for (const QString &id : withVideo)
        monitor.addUserImpl(MemberManager::instance()->getUser(id));
    monitor.showMonitor();
    QCOMPARE(tiles(monitor), QSet<QString>(shown.begin(), shown.end()));
    QCOMPARE(monitor.findChildren<MonitorUserWidget *>().size(), shown.size());
    QVERIFY(!monitor.findChild<QLabel *>(QStringLiteral("label_no_student"))->isVisible());
}

void TstMonitorDialog::tilesFollowStreamsAndMembers()
{
    joins(QStringLiteral("s1"));
    MonitorDialog monitor;
    monitor.showMonitor();
    QVERIFY(tiles(monitor).isEmpty());
    emit RtcEngineManager::instance()->listener()->sigRealVideoAdd(QStringLiteral("s1"));
    QTRY_COMPARE(tiles(monitor), QSet<QString> { QStringLiteral("s1") });
    // A stream of someone who is not a member makes no tile.
    emit RtcEngineManager::instance()->listener()->sigRealVideoAdd(QStringLiteral("x9"));
    QCOMPARE(monitor.findChildren<MonitorUserWidget *>().size(), 1);

    RoomcoreTesting::receiveFromMember(QStringLiteral("s1"), QStringLiteral("member"),
                                       QStringLiteral("leave"), { { "userId", "s1" } });
    QVERIFY(tiles(monitor).isEmpty());
    QTRY_VERIFY(monitor.findChildren<MonitorUserWidget *>().isEmpty());
    QVERIFY(monitor.findChild<QLabel *>(QStringLiteral("label_no_student"))->isVisible());
}

void TstMonitorDialog::videoIsSubscribedOnlyWhileShown()
{
    // A student whose camera is off is not subscribed for the seats.
    joins(QStringLiteral("s1"), -1);
    MemberManager::instance()->addVideoUser(QStringLiteral("s1"));
    MemberManager::instance()->addAudioUser(QStringLiteral("s1"));
    MonitorDialog monitor;
    RoomcoreTesting::clearJournal();
    monitor.showMonitor();
    QCOMPARE(lastSubscription(QStringLiteral("s1")), QStringLiteral("on"));
    monitor.hideMonitor();
    QCOMPARE(lastSubscription(QStringLiteral("s1")), QStringLiteral("off"));
}

void TstMonitorDialog::aDoubleClickAsksForTheStage()
{
    joins(QStringLiteral("s1"));
    MemberManager::instance()->addVideoUser(QStringLiteral("s1"));
    MonitorDialog monitor;
    monitor.showMonitor();
    MonitorUserWidget *tile = monitor.findChild<MonitorUserWidget *>();
    QVERIFY(tile);
    RoomcoreTesting::clearEvents();
    QTest::mouseDClick(tile, Qt::LeftButton);
    QVERIFY2(RoomcoreTesting::eventNames().contains(QStringLiteral("LiveOpUserOnStage")),
             qPrintable(RoomcoreTesting::eventNames().join(", ")));
}

// A tile's visible button shows whether the student sits in the seats: on for a seated
// student, off for one who is not, so that the first click does what it shows.
void TstMonitorDialog::visibleButtonStartsAsTheSeat()
{
    for (const char *id : { "s1", "s2" }) {
        joins(QLatin1String(id));
        MemberManager::instance()->addVideoUser(QLatin1String(id));
    }
    RoomcoreTesting::receiveFromMember(kTeacher, QStringLiteral("goon"), QStringLiteral("seat"),
                                       { { "userId", "s1" }, { "goOn", true } });
    QTRY_VERIFY(GoOnManager::instance()->isUserGoOn(QStringLiteral("s1")));
    MonitorDialog monitor;
    monitor.showMonitor();
    QMap<QString, int> visible;
    for (MonitorUserWidget *tile : monitor.findChildren<MonitorUserWidget *>())
        visible[tile->userId()]
            = tile->findChild<DStateButton *>(QStringLiteral("btn_visible"))->state();
    QCOMPARE(visible, (QMap<QString, int> { { "s1", 1 }, { "s2", 0 } }));
}

QTEST_MAIN(TstMonitorDialog)
#include "tst_monitordialog.moc"
