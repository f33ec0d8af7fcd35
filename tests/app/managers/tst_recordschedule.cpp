// The teacher's recording: when it starts relative to the class start, with the notice
// and the countdown on the way.  The plan as a table, then whole sessions on the local
// room with a fixed server clock and shortened timers.

#include "sessionfixture.h"

#include "app/Controls/ttoast.h"
#include "app/managers/recordplan.h"
#include "Forms/ClassRoom/classroomrecordtiptoast.h"
#include "support/recording/enginerecordcalls.h"
#include "widgets/toasts.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

namespace {

// All start times in these tests are offsets from this server time in milliseconds, so the lead to
// the start does not depend on the wall clock.
constexpr qint64 kNow = 1700000000000;

// What the strip shows each time it appears: its left text.
class ShowRecorder : public QObject
{
public:
    explicit ShowRecorder(QWidget *toast)
        : m_toast(toast)
    {
        toast->installEventFilter(this);
    }
    QStringList shown;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The label is read while the Show event is being delivered, so the entry is the text set
        // before the strip was shown. A text change on a visible strip adds nothing; hiding it and
        // showing it again adds a second entry.
        if (watched == m_toast && event->type() == QEvent::Show) {
            shown.append(m_toast->findChild<QLabel *>(QStringLiteral("lab_msg_left"))->text());
        }
        // False passes the event on to the strip; true would swallow its Show event.
        return false;
    }

private:
    QWidget *m_toast;
};

} // namespace

class TstRecordSchedule : public QObject
{
    Q_OBJECT
private slots:
    void plan_data();
    void plan();

    void init();
    void cleanup();
    void noticeThenCountdownThenRecording();
    void noticeNotRepeatedOnceAcknowledged();
    void shortLeadStartsWithoutNoticeOrCountdown();
    void startsAtOnce_data();
    void startsAtOnce();
    void manualStartBeforeTheStart();
    void countdownStripCountsDown();

private:
    ClassroomRecordTipToast *startTeacherClass(qint64 msToStart);

    SessionFixture m_session;
};

// In the last three columns -1 means that this step is not planned. A row expects a start at once,
// a delayed start, or a countdown with or without the notice before it.
void TstRecordSchedule::plan_data()
{
    QTest::addColumn<bool>("recorded");
    QTest::addColumn<qint64>("msToStart");
    QTest::addColumn<bool>("tipShown");
    QTest::addColumn<bool>("startNow");
    QTest::addColumn<qint64>("tipAfter");
    QTest::addColumn<qint64>("countdownAfter");
    QTest::addColumn<qint64>("startAfter");

    // The countdown takes over 15 s before the start: 20000 - 15000 = 5000. No start of its own is
    // planned, because the countdown strip asks for the recording when it runs out.
    QTest::newRow("20 s before") << false << qint64(20000) << false << false << qint64(1000)
                                 << qint64(5000) << qint64(-1);
    QTest::newRow("20 s before, notice acknowledged")
        << false << qint64(20000) << true << false << qint64(-1) << qint64(5000) << qint64(-1);
    // The boundary belongs to the countdown: 15000 - 15000 = 0, a real delay of zero and not the
    // -1 for "none". One millisecond less, in the next row, drops notice and countdown and plans
    // the start directly.
    QTest::newRow("exactly 15 s before")
        << false << qint64(15000) << false << false << qint64(1000) << qint64(0) << qint64(-1);
    QTest::newRow("just under 15 s")
        << false << qint64(14999) << false << false << qint64(-1) << qint64(-1) << qint64(14999);
    QTest::newRow("10 s before") << false << qint64(10000) << false << false << qint64(-1)
                                 << qint64(-1) << qint64(10000);
    QTest::newRow("at the start") << false << qint64(0) << false << true << qint64(-1) << qint64(-1)
                                  << qint64(-1);
    QTest::newRow("after the start")
        << false << qint64(-5000) << false << true << qint64(-1) << qint64(-1) << qint64(-1);
    // An earlier recording of the class outweighs the lead: with 20 s to go it still starts at
    // once.
    QTest::newRow("recorded before")
        << true << qint64(20000) << false << true << qint64(-1) << qint64(-1) << qint64(-1);
}

void TstRecordSchedule::plan()
{
    QFETCH(bool, recorded);
    QFETCH(qint64, msToStart);
    QFETCH(bool, tipShown);
    const RecordPlan plan = planRecording(recorded, msToStart, tipShown);
    // QTEST compares with the column of that name in the current row, so the four expected values
    // need no QFETCH.
    QTEST(plan.startNow, "startNow");
    QTEST(plan.tipAfterMs, "tipAfter");
    QTEST(plan.countdownAfterMs, "countdownAfter");
    QTEST(plan.startAfterMs, "startAfter");
}

void TstRecordSchedule::init()
{
    m_session.reset();
    RoomcoreTesting::setServerTime(kNow);
    // Planned delays shrink to a hundredth: the notice at 1000 ms comes after 10 ms, the countdown
    // at 5000 ms after 50 ms. The server clock is not scaled; it moves only when a test advances
    // it.
    ClassroomManagerTesting::setTimerScale(0.01);
}

// Qt Test runs this after a failed check too, so the next test does not begin with this one's
// session or windows.
void TstRecordSchedule::cleanup()
{
    ClassroomManagerTesting::resetSession();
    SessionFixture::closeTopLevels();
}

// A teacher's class that starts msToStart after the fixed server time, opened up to the
// moment the window shows (which plans the recording).
ClassroomRecordTipToast *TstRecordSchedule::startTeacherClass(qint64 msToStart)
{
    SessionOptions options;
    options.role = 1;
    // A double holds whole numbers exactly up to 2^53, far above these millisecond times, so the
    // start time loses nothing.
    options.room.insert(QStringLiteral("startTime"), double(kNow + msToStart));
    m_session.configure(options);
    m_session.start();
    // QVERIFY cannot be used in a function that returns a value, so a window that does not show is
    // reported as null and the callers check for it.
    if (!SessionFixture::waitClassShown())
        return nullptr;
    return SessionFixture::topLevel<ClassroomRecordTipToast>();
}

void TstRecordSchedule::noticeThenCountdownThenRecording()
{
    QSignalSpy recordRequests(ClassroomManager::instance(), &ClassroomManager::sigRecord);
    EngineRecordCalls recorder(EngineRecordCalls::Starts);
    // The plan runs when the window shows; watch the strip from its creation on.
    SessionOptions options;
    options.role = 1;
    options.room.insert(QStringLiteral("startTime"), double(kNow + 20000));
    m_session.configure(options);
    m_session.start();
    // startTeacherClass() would return only after the window has shown. The notice is due 10 ms
    // later, so its Show could be over before the recorder is attached.
    QVERIFY(QTest::qWaitFor([] { return SessionFixture::topLevel<ClassroomRecordTipToast>(); }));
    auto *toast = SessionFixture::topLevel<ClassroomRecordTipToast>();
    ShowRecorder shows(toast);

    // The notice and the countdown must each arrive as a Show of its own; a new text on a strip
    // that is still visible would leave the size at 1.
    QVERIFY(QTest::qWaitFor([&] { return shows.shown.size() == 2; }));
    QCOMPARE(shows.shown.first(),
             QStringLiteral("After class time starts, it will automatically record and replay "
                            "for you. If you need to start class in advance, you can click on "
                            "the upper right corner"));
    QCOMPARE(shows.shown.last(),
             QStringLiteral("Classes will start in 15 seconds, please be prepared!"));
    QVERIFY(!toast->findChild<QPushButton *>(QStringLiteral("btn_ok"))->isVisible());
    // The server clock still stands at kNow, so however long the test waits here the start is not
    // reached and nothing may be recorded.
    QTest::qWait(50);
    QCOMPARE(recorder.size(), 0);

    // This puts the server clock exactly on the start time, which ends the countdown and requests
    // the recording.
    RoomcoreTesting::advanceServerTime(20000);
    QVERIFY(recorder.wait(2000));
    QCOMPARE(recordRequests.size(), 1);
    QVERIFY(ClassroomManager::instance()->isRecording());
    QVERIFY(!toast->isVisible());
    QVERIFY(Toasts::shown(QStringLiteral("recording starts")));
    // The same mark is set beforehand in startsAtOnce(), where it makes the recording begin 20 s
    // early.
    QVERIFY(LocalSetting::instance()->isCurrentClassRecord(QStringLiteral("10001")));
}

void TstRecordSchedule::noticeNotRepeatedOnceAcknowledged()
{
    // This has to come before the session starts, because the plan is made when the window shows.
    LocalSetting::instance()->setShowedClassRecordTip(QStringLiteral("10001"));
    SessionOptions options;
    options.role = 1;
    options.room.insert(QStringLiteral("startTime"), double(kNow + 20000));
    m_session.configure(options);
    m_session.start();
    QVERIFY(QTest::qWaitFor([] { return SessionFixture::topLevel<ClassroomRecordTipToast>(); }));
    ShowRecorder shows(SessionFixture::topLevel<ClassroomRecordTipToast>());
    QVERIFY(QTest::qWaitFor([&] { return !shows.shown.isEmpty(); }));
    // The wait leaves time for a notice that comes late. The whole list is compared, so a notice
    // before or after the countdown would fail the test.
    QTest::qWait(50);
    QCOMPARE(
        shows.shown,
        QStringList { QStringLiteral("Classes will start in 15 seconds, please be prepared!") });
}

// The server clock is not advanced here, so the start comes from the plan's own timer: 10000 ms
// times 0.01 is 100 ms.
void TstRecordSchedule::shortLeadStartsWithoutNoticeOrCountdown()
{
    EngineRecordCalls recorder(EngineRecordCalls::Starts);
    ClassroomRecordTipToast *toast = startTeacherClass(10000);
    QVERIFY(toast);
    ShowRecorder shows(toast);
    QVERIFY(recorder.wait(2000)); // 10 s, shortened
    QVERIFY(shows.shown.isEmpty());
    QCOMPARE(recorder.size(), 1);
}

// Two separate reasons for an immediate start: the start time has passed, or the class was
// recorded before although its start is still 20 s away.
void TstRecordSchedule::startsAtOnce_data()
{
    QTest::addColumn<qint64>("msToStart");
    QTest::addColumn<bool>("recordedBefore");
    QTest::newRow("joined after the start") << qint64(-60000) << false;
    QTest::newRow("recorded here before") << qint64(20000) << true;
}

void TstRecordSchedule::startsAtOnce()
{
    QFETCH(qint64, msToStart);
    QFETCH(bool, recordedBefore);
    if (recordedBefore)
        LocalSetting::instance()->setCurrentClassRecord(QStringLiteral("10001"));
    // Created before the class is opened, because the recording may start while
    // startTeacherClass() is still waiting for the window.
    EngineRecordCalls recorder(EngineRecordCalls::Starts);
    ClassroomRecordTipToast *toast = startTeacherClass(msToStart);
    QVERIFY(toast);
    QVERIFY(Toasts::shown(QStringLiteral("recording starts")));
    // The recorder starts once the class window is on the screen.
    QTRY_COMPARE(recorder.size(), 1);
    ShowRecorder shows(toast);
    // At this scale 100 ms stands for 10 s of the plan, enough to cover the notice after 1 s and
    // the countdown after 5 s that a 20 s lead would otherwise bring.
    QTest::qWait(100); // nothing is planned after
    QVERIFY(shows.shown.isEmpty());
    QCOMPARE(recorder.size(), 1);
}

void TstRecordSchedule::manualStartBeforeTheStart()
{
    QSignalSpy recordRequests(ClassroomManager::instance(), &ClassroomManager::sigRecord);
    EngineRecordCalls recorder(EngineRecordCalls::Starts);
    // This replaces the 0.01 from init() and must precede the start. The slower scale leaves time
    // to call onRecord() before the countdown is due.
    ClassroomManagerTesting::setTimerScale(0.05); // notice at 50 ms, countdown at 250
    SessionOptions options;
    options.role = 1;
    options.room.insert(QStringLiteral("startTime"), double(kNow + 20000));
    m_session.configure(options);
    m_session.start();
    QVERIFY(QTest::qWaitFor([] { return SessionFixture::topLevel<ClassroomRecordTipToast>(); }));
    ShowRecorder shows(SessionFixture::topLevel<ClassroomRecordTipToast>());
    QVERIFY(SessionFixture::waitClassShown());

    ClassroomManager::instance()->onRecord();
    QCOMPARE(recorder.size(), 1);
    ClassroomManager::instance()->onRecord();
    QCOMPARE(recordRequests.size(), 2); // every request is announced, also while recording
    QCOMPARE(recorder.size(), 1);

    // Long enough to pass the countdown's 250 ms, so the single entry checked below means that it
    // was skipped and is not merely late.
    QTest::qWait(400);
    // The notice still comes; the countdown finds the recording running.
    QCOMPARE(shows.shown.size(), 1);
    QVERIFY(shows.shown.first().startsWith(QStringLiteral("After class time starts")));
    QCOMPARE(recorder.size(), 1);
}

void TstRecordSchedule::countdownStripCountsDown()
{
    // The strip is tested without a session. It works out the remaining time from this start time
    // in the shared model and from the server clock.
    DataCenter::instance()->getClassroomModel()->startTime = kNow + 120000;
    auto *toast = new ClassroomRecordTipToast(nullptr);
    // With a tick each millisecond the text follows the server clock almost at once, with no real
    // seconds to wait for.
    toast->setTickIntervalMs(1);
    QSignalSpy start(toast, &ClassroomRecordTipToast::sigStartRecord);
    auto *right = toast->findChild<QLabel *>(QStringLiteral("lab_msg_right"));

    toast->showCountdown();
    // The strip opens with a fixed 00:15 whatever the start time is. The first tick replaces it
    // with the real rest, 120000 ms, shown as 120 seconds and not turned into minutes.
    QCOMPARE(right->text(), QStringLiteral("00:15"));
    QVERIFY(QTest::qWaitFor([&] { return right->text() == QStringLiteral("00:120"); }));
    // This leaves 9500 ms. The rest is cut down to whole seconds and padded to two digits, which
    // gives 00:09.
    RoomcoreTesting::advanceServerTime(120000 - 9500);
    QVERIFY(QTest::qWaitFor([&] { return right->text() == QStringLiteral("00:09"); }));
    QVERIFY(toast->isVisible());
    QCOMPARE(start.size(), 0);
    RoomcoreTesting::advanceServerTime(9500);
    QVERIFY(start.wait(1000));
    QVERIFY(!toast->isVisible());
    // About twenty more ticks could run in this time; the request must not be repeated by them.
    QTest::qWait(20);
    QCOMPARE(start.size(), 1);

    // A start time already reached: the strip never shows.
    toast->showCountdown();
    // The signal is emitted inside showCountdown(), so the count is right without waiting.
    QCOMPARE(start.size(), 2);
    QVERIFY(!toast->isVisible());
    // The strip was created without a parent, so the test owns it.
    delete toast;
}

QTEST_MAIN(TstRecordSchedule)
#include "tst_recordschedule.moc"
