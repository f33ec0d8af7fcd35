// The three steps of the device check on their own: the microphone's level rule, the
// speaker's sound and device list, the camera's choice, and what each writes in the
// device-check record.

#include "devicecheckfixture.h"

#include "Dialogs/SettingDialog/checkdevicecamera.h"
#include "Dialogs/SettingDialog/checkdevicemic.h"
#include "Dialogs/SettingDialog/checkdevicespeaker.h"

#include "roomcore/localrtcengine.h"
#include "roomcore/membermanager.h"
#include "roomcore/rtceventlistener.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace DeviceCheckFixture;

namespace {

// Emits the engine listener's level signal directly, so a page receives a reading without any
// microphone behind it. The default user id t1 is the one whose levels count in these tests; a
// reading under another id, such as s1 in microphoneVerdict(), must leave the verdict alone.
void level(int value, const QString &userId = QStringLiteral("t1"))
{
    emit RtcEngineManager::instance()->listener()->sigGroupAudioLevelChanged(userId, value);
}

// The name has to be the objectName of a QLabel somewhere below the page: findChild gives null
// when nothing matches, and the callers use the result directly.
QLabel *label(QWidget *page, const char *name)
{
    return page->findChild<QLabel *>(QLatin1String(name));
}

QPushButton *button(QWidget *page, const char *name)
{
    return page->findChild<QPushButton *>(QLatin1String(name));
}

// Counts the journal's entries for one engine operation. The speaker tests compare two counts
// taken around a step to tell whether that step played the sound again.
int calls(const char *operation)
{
    return RoomcoreTesting::calls(QStringLiteral("RtcEngineBase"), QLatin1String(operation)).size();
}

} // namespace

// Where a test runs a page, it sets the timings before enter(), then plays the user through
// buttons, the combo box or level(), and reads the outcome from three places: the page's widgets,
// LocalSetting's passed flags and the Roomcore journal. A verdict is shown and recorded at once,
// but sigCheckResult follows after answerMs, so reports are awaited while labels and flags are
// compared directly.
class TstCheckDeviceSteps : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { DpiUtil::init(); }
    // QtTest runs this before each test function and again for each data row, so a row does not
    // start from the engine or settings state its predecessor left.
    void init()
    {
        // The reset comes first and the engine start last, so the engine starts with the emptied
        // microphone list already in place.
        reset();
        // No microphone: the engine reports no level of its own, the test gives them.
        RoomcoreTesting::setDevices(RtcDeviceSource::Microphone, {});
        // A failed check in init() makes QtTest skip the test function, so no page runs against an
        // engine that did not start.
        QVERIFY(startEngine());
    }

    // The rows fit half the level rounded up: 1 gives picture 1, 3 gives 2, and 9 and 10 both give
    // 5. Level 0 alone gets picture 0, so the faintest sound already looks different from silence.
    void levelPictures_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("picture");
        for (const auto &row :
             { std::pair<int, int> { 0, 0 }, { 1, 1 }, { 2, 1 }, { 3, 2 }, { 9, 5 }, { 10, 5 } })
            QTest::addRow("level %d", row.first) << row.first << row.second;
    }
    void levelPictures()
    {
        QFETCH(int, level);
        QFETCH(int, picture);
        QCOMPARE(
            CheckDeviceMic::levelImage(level),
            QStringLiteral(":/checkdevice/res/default/checkdevice/ic_mic_%1.png").arg(picture));
    }

    // The two level columns are sent on either side of the page's settle step. An early 8 fails
    // while a single later 1 passes, so it is the moment of a reading that decides here, not its
    // size; a later 0 counts as silence.
    void microphoneVerdict_data()
    {
        QTest::addColumn<QVector<int>>("early"); // within the first moment
        QTest::addColumn<QVector<int>>("later");
        QTest::addColumn<bool>("passed");
        QTest::newRow("silence fails") << QVector<int>() << QVector<int>() << false;
        QTest::newRow("one level of 1 passes") << QVector<int>() << QVector<int> { 1 } << true;
        QTest::newRow("levels of 0 fail") << QVector<int>() << QVector<int> { 0, 0 } << false;
        QTest::newRow("only early levels do not count")
            << QVector<int> { 8 } << QVector<int>() << false;
    }
    void microphoneVerdict()
    {
        QFETCH(QVector<int>, early);
        QFETCH(QVector<int>, later);
        QFETCH(bool, passed);
        CheckDeviceMic page;
        // The measurement ends when the test says so, however slow the machine.
        DeviceCheckTimings timings = fastTimings();
        // Ten minutes in milliseconds, far longer than the test runs, so the verdict comes from
        // the gotoResult() call below and not from the page's own timer.
        timings.microphoneTestMs = 600000;
        DeviceCheckTesting::setTimings(page, timings);
        // The spy is connected before enter(), so a report sent too early would be counted as well
        // and break the size check below.
        QSignalSpy result(&page, &CheckDeviceBase::sigCheckResult);
        page.enter();
        // Confirms that the empty list from init() reached the page: its current entry carries the
        // no-device value, and the levels that follow are the test's own.
        QCOMPARE(page.findChild<QComboBox *>()->currentData().toString(),
                 CheckDeviceBase::kNoDevice);
        for (int value : early)
            level(value);
        // The page's settle step has run once a step of the same length started after it
        // has (Qt runs due timers in the order they fall due); a wait of that length alone
        // may end before a busy event loop has run it.
        bool settled = false;
        QTimer::singleShot(timings.microphoneSettleMs, this, [&settled] { settled = true; });
        // QTRY_VERIFY runs the event loop while it waits, which is what lets the page's settle
        // timer and the one above fire at all.
        QTRY_VERIFY(settled);
        for (int value : later)
            level(value);
        // Another member's level is not ours.
        level(9, QStringLiteral("s1"));
        // Ends the measurement by hand. The verdict rests on the levels taken since the settle
        // step; the 9 sent for s1 just before would turn the silent rows into passes if the page
        // did not compare user ids.
        page.gotoResult();
        // The report comes answerMs after the verdict, so it is awaited; the label, button and
        // flag checks below need no further wait.
        QTRY_COMPARE(result.size(), 1);
        QCOMPARE(result.first().first().toBool(), passed);
        QCOMPARE(label(&page, "lab_tips")->text(),
                 passed ? QStringLiteral("the microphone is receiving normally")
                        : QStringLiteral("the microphone cannot pick up"));
        QCOMPARE(label(&page, "lab_tips")->property("style").toString(),
                 passed ? QStringLiteral("tip_ok") : QStringLiteral("tip_error"));
        // The page is never shown in this test, so isVisible() would be false for any child.
        // isVisibleTo() asks whether the button would appear if the page were shown.
        QCOMPARE(button(&page, "btn_retry")->isVisibleTo(&page), !passed);
        QCOMPARE(LocalSetting::instance()->isDevicePassed(LocalSetting::Microphone), passed);
        // Reported means left: the level test ends.
        QVERIFY(calls("stopMicrophoneTest") >= 1);
    }

    // A level of 3 leaves the hint to speak louder on screen, a later 6 takes it away, and
    // reaching the result must not bring it back.
    void louderHintFollowsTheLargestLevel()
    {
        CheckDeviceMic page;
        DeviceCheckTimings timings = fastTimings();
        // The measurement ends when the test says so, however slow the machine.
        timings.microphoneTestMs = 600000;
        DeviceCheckTesting::setTimings(page, timings);
        page.enter();
        QLabel *louder = label(&page, "lab_louder");
        // Waits past the moment the hint is due, with 20 ms to spare. The check after it sends
        // level 3 again on each poll through the comma expression, because a reading sent before
        // the measurement has settled would be lost.
        QTest::qWait(timings.louderAfterMs + 20);
        // Levels count once the measurement has settled.
        QTRY_VERIFY((level(3), louder->isVisibleTo(&page)));
        level(6);
        QVERIFY(!louder->isVisibleTo(&page));
        page.gotoResult();
        QVERIFY(!louder->isVisibleTo(&page));
    }

    // A failed check followed by a successful re-check on the same page: the record changes from
    // failed to passed, and one report goes out, carrying the second verdict.
    void microphoneRetryMeasuresAgain()
    {
        CheckDeviceMic page;
        DeviceCheckTimings timings = fastTimings();
        // Measurements and verdicts last until the test ends them.
        timings.microphoneTestMs = 600000;
        // Holds the failed verdict on screen with its report still pending, so the click on retry
        // surely comes before that report is due.
        timings.answerMs = 600000;
        DeviceCheckTesting::setTimings(page, timings);
        QSignalSpy result(&page, &CheckDeviceBase::sigCheckResult);
        page.enter();
        // No level was sent, so this ends in failure, which is what brings up the retry button.
        page.gotoResult();
        QVERIFY(button(&page, "btn_retry")->isVisibleTo(&page));
        QVERIFY(!LocalSetting::instance()->isDevicePassed(LocalSetting::Microphone));
        button(&page, "btn_retry")->click();
        // The neutral style replaces tip_error as soon as retry is clicked, showing that the page
        // has left the verdict and is measuring again.
        QCOMPARE(label(&page, "lab_tips")->property("style").toString(),
                 QStringLiteral("tip_normal"));
        // Once the re-check has settled, a level shows in the picture and counts.
        QLabel *picture
            = page.findChild<QLabel *>(QStringLiteral("ic_microphone"))->findChild<QLabel *>();
        QTRY_VERIFY((level(4), picture->styleSheet().contains(CheckDeviceMic::levelImage(4))));
        // Shortened only now, when the failed verdict has been withdrawn, so the passing verdict
        // below is reported after 20 ms instead of ten minutes.
        timings.answerMs = 20;
        DeviceCheckTesting::setTimings(page, timings);
        page.gotoResult();
        QVERIFY(LocalSetting::instance()->isDevicePassed(LocalSetting::Microphone));
        QVERIFY(!button(&page, "btn_retry")->isVisibleTo(&page));
        // Only the re-check's verdict is reported: the failed one was still showing.
        QTRY_COMPARE(result.size(), 1);
        // The single report has to be the pass. Had the retry left the first report pending or
        // sent it, the count above or this value would be wrong.
        QVERIFY(result.first().first().toBool());
    }

    // The test sound starts with enter() and is repeated until the user answers; answering no
    // records a failure, offers a retry and stops the repeats.
    void speakerRepeatsTheSoundUntilAnswered()
    {
        CheckDeviceSpeaker page;
        DeviceCheckTesting::setTimings(page, fastTimings());
        page.enter();
        QCOMPARE(RoomcoreTesting::calls("RtcEngineBase", "startSpeakerTest")
                     .first()
                     .args.first()
                     .toString(),
                 CheckDeviceSpeaker::testSoundPath());
        QTRY_VERIFY(calls("startSpeakerTest") >= 3);
        button(&page, "btn_no")->click();
        // Taken straight after the click, with no event loop in between, so it is the final count
        // if the answer stopped the repeat timer.
        const int played = calls("startSpeakerTest");
        QCOMPARE(LocalSetting::instance()->isDevicePassed(LocalSetting::Speaker), false);
        QVERIFY(button(&page, "btn_retry")->isVisibleTo(&page));
        // Two repeat intervals, long enough for a timer that was still running to play the sound
        // again and raise the count.
        QTest::qWait(fastTimings().soundRepeatMs * 2);
        QCOMPARE(calls("startSpeakerTest"), played);
    }

    // Retrying while a failed answer is still on display must cancel its report. Otherwise the
    // step would be left although the user is listening again.
    void speakerRetryKeepsTheStepOpen()
    {
        CheckDeviceSpeaker page;
        DeviceCheckTimings timings = fastTimings();
        // Leaves 400 ms between the answer and its report, time enough for the retry click to come
        // first on a slow machine.
        timings.answerMs = 400;
        DeviceCheckTesting::setTimings(page, timings);
        QSignalSpy result(&page, &CheckDeviceBase::sigCheckResult);
        page.enter();
        button(&page, "btn_no")->click();
        const int played = calls("startSpeakerTest");
        button(&page, "btn_retry")->click();
        // Exactly one more play: retry starts the sound itself, and since no event loop runs
        // between the two counts, the repeat timer cannot have added another.
        QCOMPARE(calls("startSpeakerTest"), played + 1);
        // Waits 100 ms beyond the moment the cancelled report would have been due, so the zero
        // below means it was dropped and is not merely late.
        QTest::qWait(timings.answerMs + 100);
        QCOMPARE(result.size(), 0);
        QVERIFY(button(&page, "btn_yes")->isVisibleTo(&page));
    }

    // With an empty speaker list the combo box holds one placeholder entry. That entry must not be
    // handed to the engine as a device, yet the sound is still started.
    void speakerWithoutDevicesStillPlays()
    {
        RoomcoreTesting::setDevices(RtcDeviceSource::Speaker, {});
        CheckDeviceSpeaker page;
        DeviceCheckTesting::setTimings(page, fastTimings());
        page.enter();
        auto *combo = page.findChild<QComboBox *>(QStringLiteral("combo_speaker"));
        QCOMPARE(combo->count(), 1);
        QCOMPARE(combo->currentText(), QStringLiteral("No Speaker"));
        QCOMPARE(calls("selectSpeaker"), 0);
        QVERIFY(calls("startSpeakerTest") >= 1);
    }

    // Picking the second speaker has to reach both the engine, which plays through it, and
    // LocalSetting, which remembers it as the last one used.
    void speakerChoiceGoesToTheEngine()
    {
        CheckDeviceSpeaker page;
        DeviceCheckTesting::setTimings(page, fastTimings());
        page.enter();
        auto *combo = page.findChild<QComboBox *>(QStringLiteral("combo_speaker"));
        // Setting the index from code emits currentIndexChanged just as a user's pick does, so the
        // page's own handling of the change is what gets tested.
        combo->setCurrentIndex(1);
        RtcEngineBase *engine = RtcEngineManager::instance()->engine();
        QCOMPARE(engine->getCurrentSpeaker(), QStringLiteral("spk-1"));
        QCOMPARE(LocalSetting::instance()->getLastSpeaker(), QStringLiteral("spk-1"));
        button(&page, "btn_yes")->click();
        QVERIFY(LocalSetting::instance()->isDevicePassed(LocalSetting::Speaker));
    }

    // The engine cannot give cam-1 to the main stream while the other stream holds it. The page
    // then reports the local camera as off with -1, and the engine's main camera stays cam-0.
    void refusedCameraIsMarkedOff()
    {
        RtcEngineBase *engine = RtcEngineManager::instance()->engine();
        // The second camera already feeds the other stream.
        QVERIFY(engine->selectCamera(QStringLiteral("cam-1"), false));
        CheckDeviceCamera page;
        DeviceCheckTesting::setTimings(page, fastTimings());
        page.enter();
        // Cleared after enter(), so the single update counted below comes from the refused choice
        // and not from opening the page.
        RoomcoreTesting::clearJournal();
        page.findChild<QComboBox *>(QStringLiteral("combo_camera"))->setCurrentIndex(1);
        const auto updates = RoomcoreTesting::calls(QStringLiteral("MemberManager"),
                                                    QStringLiteral("updateCamera"));
        QCOMPARE(updates.size(), 1);
        // value(1) gives an invalid variant if the argument is absent, and that converts to 0, so
        // a call with too few arguments fails here too.
        QCOMPARE(updates.first().args.value(1).toInt(), -1);
        QCOMPARE(engine->getCurrentMainCamera(), QStringLiteral("cam-0"));
    }

    // What the room says of the local user's devices: a camera said to be off has no
    // current entry; a microphone said to be on says nothing of the camera.
    void cameraListFollowsTheRoom_data()
    {
        QTest::addColumn<bool>("cameraOff");
        QTest::newRow("only the microphone was said") << false;
        QTest::newRow("camera switched off") << true;
    }
    void cameraListFollowsTheRoom()
    {
        QFETCH(bool, cameraOff);
        MemberManagerBase *members = MemberManagerBase::current();
        MemberManager::instance()->updateMicrophone(QStringLiteral("t1"), 1);
        if (cameraOff)
            MemberManager::instance()->updateCamera(QStringLiteral("t1"), -1);
        // Room updates arrive through the event loop. Waiting for the microphone first matters for
        // the row without a camera update: there the camera check below would hold even before
        // anything had arrived.
        QTRY_VERIFY(members->getDevice(QStringLiteral("t1")).microphone == 1);
        QTRY_COMPARE(members->isDeviceOff(QStringLiteral("t1"), true), cameraOff);
        CheckDeviceCamera page;
        DeviceCheckTesting::setTimings(page, fastTimings());
        page.enter();
        auto *combo = page.findChild<QComboBox *>(QStringLiteral("combo_camera"));
        QCOMPARE(combo->count(), 2);
        // The list keeps both cameras in either row; index -1 is how QComboBox expresses that none
        // of them is current.
        QCOMPARE(combo->currentIndex(), cameraOff ? -1 : 0);
    }

    // The same click path with either answer: the text and the passed flag follow at once, the
    // report after answerMs with the same value.
    void cameraVerdictIsRecorded_data()
    {
        QTest::addColumn<bool>("seen");
        QTest::newRow("seen") << true;
        QTest::newRow("not seen") << false;
    }
    void cameraVerdictIsRecorded()
    {
        QFETCH(bool, seen);
        CheckDeviceCamera page;
        DeviceCheckTesting::setTimings(page, fastTimings());
        QSignalSpy result(&page, &CheckDeviceBase::sigCheckResult);
        page.enter();
        button(&page, seen ? "btn_yes" : "btn_no")->click();
        QCOMPARE(label(&page, "lab_tips")->text(),
                 seen ? QStringLiteral("the camera is normal")
                      : QStringLiteral("the camera is abnormal"));
        QCOMPARE(LocalSetting::instance()->isDevicePassed(LocalSetting::Camera), seen);
        QTRY_COMPARE(result.size(), 1);
        QCOMPARE(result.first().first().toBool(), seen);
    }

    // The constructor alone clears the flag, without enter(), so a step that is built but never
    // finished does not keep an earlier pass. The other two flags must survive, since each belongs
    // to its own step.
    void buildingAStepClearsItsPassedFlag()
    {
        // Sets the three device kinds to passed first, so a flag found cleared afterwards can only
        // have been cleared by building the page.
        for (int kind : { 0, 1, 2 })
            LocalSetting::instance()->setDevicePassed(kind, true);
        CheckDeviceMic microphone;
        QVERIFY(LocalSetting::instance()->isDevicePassed(LocalSetting::Speaker));
        QVERIFY(!LocalSetting::instance()->isDevicePassed(LocalSetting::Microphone));
        QVERIFY(LocalSetting::instance()->isDevicePassed(LocalSetting::Camera));
    }
};

// QTEST_MAIN creates the QApplication that widgets need. The moc file is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TstCheckDeviceSteps)
#include "tst_checkdevicesteps.moc"
