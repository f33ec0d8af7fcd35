// The device-check wizard from its start page to its result page and out: the steps in
// order, the result pages, the upload to the class server (a local HTTP server), leaving
// early, and what a second device status does.

#include "devicecheckfixture.h"

#include "app/Util/systeminfo.h"
#include "Dialogs/SettingDialog/checkdevicecamera.h"
#include "Dialogs/SettingDialog/checkdevicestepdialog.h"
#include "http/localhttpserver.h"

#include "roomcore/datacenter.h"
#include "roomcore/localrtcengine.h"
#include "roomcore/membermanagerbase.h"
#include "roomcore/roomstatusmanager.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include <memory>

using namespace DeviceCheckFixture;

namespace {

// Searches the whole tree below root by object name and type. It returns null when no child has
// both, and the callers use the result unchecked, so each name passed in must exist in the wizard
// with the requested type.
template<class T = QWidget>
T *child(QWidget *root, const char *name)
{
    return root->findChild<T *>(QLatin1String(name));
}

// The pages of this stack follow the device numbers used throughout the cases: 0 speaker, 1
// microphone, 2 camera.
QStackedWidget *steps(QWidget *wizard)
{
    return child<QStackedWidget>(wizard, "stack_devices");
}

// Answers the running step as the user would (the microphone hears the engine's voice).
void answer(QWidget *wizard, int kind, bool yes)
{
    // The wizard changes pages from the event loop, so this waits for the step instead of
    // expecting it at once. A failed check returns only from this helper; the calling case carries
    // on.
    QTRY_COMPARE(steps(wizard)->currentIndex(), kind);
    // The microphone step passes without a click, so yes has no effect for kind 1 and the call
    // returns as soon as that page is current.
    if (kind == 1)
        return;
    // The speaker and camera pages both have buttons named btn_yes and btn_no, so the search
    // starts at the current page; from the wizard it could find the other page's button.
    QWidget *page = steps(wizard)->currentWidget();
    QTRY_VERIFY(child<QPushButton>(page, "btn_yes")->isVisibleTo(page));
    child<QPushButton>(page, yes ? "btn_yes" : "btn_no")->click();
}

// Asks the manager on each call instead of keeping a pointer, because a case may release the
// engine and start another. The cast gives null if the running engine is of another type.
LocalRtcEngine *engine()
{
    return qobject_cast<LocalRtcEngine *>(RtcEngineManager::instance()->engine());
}

} // namespace

// Qt Test runs init() before each case and before each data row, so no case relies on the engine
// or server of an earlier one. Each case builds its own wizard on the stack after that setup.
class TstCheckDeviceStepDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { DpiUtil::init(); }
    // reset() comes first so that the memory size, engine and server set below are not undone by
    // it. If a check in here fails, Qt Test does not run the case itself.
    void init()
    {
        reset();
        totalMemoryGb = 16.0f;
        QVERIFY(startEngine());
        // A class server of its own per case: an upload of an earlier case that arrives
        // late finds none.
        m_server = std::make_unique<LocalHttpServer>();
        QVERIFY(m_server->start());
        m_server->serve(QStringLiteral("/app/common/detect"), R"({"code":200,"data":{}})");
        // The address is read after start() and differs from case to case, so the configuration
        // has to be pointed at the new server before a wizard uploads anything.
        DataCenter::instance()->getConfigModel()->host = m_server->url(QString());
    }

    void everyDevicePassesAndTheResultIsUploaded()
    {
        // The second argument selects the way out: true offers the join button, false the close
        // button, as openingRecordsTheCheckTime() checks.
        CheckDeviceStepDialog wizard(nullptr, true);
        // The short timings are set before the start button is clicked, so that the steps already
        // run with them.
        DeviceCheckTesting::setTimings(wizard, fastTimings());
        wizard.show();
        QVERIFY(RoomStatusManager::instance()->isCheckingDevice());
        QVERIFY(child(&wizard, "startView")->isVisible());
        child<QPushButton>(&wizard, "btn_start_check")->click();
        QVERIFY(child(&wizard, "checkView")->isVisible());
        QCOMPARE(child<QLabel>(&wizard, "lab_title")->text(),
                 QStringLiteral("speaker checking..."));
        QCOMPARE(child(&wizard, "btn_tab_speaker")->property("style").toString(),
                 QStringLiteral("check"));
        QCOMPARE(child(&wizard, "btn_tab_mic")->property("style").toString(),
                 QStringLiteral("uncheck"));
        answer(&wizard, 0, true);
        answer(&wizard, 1, true);
        answer(&wizard, 2, true);

        QTRY_VERIFY(child(&wizard, "resultView")->isVisible());
        // currentStep() counts the wizard's views: 0 is the start page, 1 the device checks and 2
        // the result.
        QCOMPARE(wizard.currentStep(), 2);
        // Result page 0 is for a run in which all devices passed, page 1 for one with a failure.
        QCOMPARE(child<QStackedWidget>(&wizard, "stack_result")->currentIndex(), 0);
        QCOMPARE(child<QLabel>(&wizard, "lab_title")->text(),
                 QStringLiteral("No abnormality detected,get ready to learn"));
        QCOMPARE(child<QPushButton>(&wizard, "btn_join_class")->text(),
                 QStringLiteral("join class"));
        QVERIFY(!child(&wizard, "lab_low_device")->isVisible());
        for (const char *badge : { "ic_status_speaker", "ic_status_mic", "ic_status_camera" }) {
            // isHidden() looks at the badge's own state, not at whether its ancestors are on
            // screen.
            QVERIFY(!child(&wizard, badge)->isHidden());
            QCOMPARE(child(&wizard, badge)->property("style").toString(), QStringLiteral("normal"));
        }
        for (int kind : { 0, 1, 2 })
            QVERIFY(LocalSetting::instance()->isDevicePassed(kind));

        // The request reaches the server through the event loop after the result page shows, hence
        // the wait.
        QTRY_COMPARE(uploads().size(), 1);
        const LocalHttpServer::Request request = uploads().first();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.headers.value("content-type"), QByteArray("application/json"));
        // Compares raw bytes because the order of the keys counts here, and a parsed JSON object
        // no longer shows it.
        QVERIFY(
            request.body.startsWith(R"({"detail":{"devices":{"camera":true,"cameraId":"cam-0",)"));
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        QCOMPARE(body.value("success").toBool(), true);
        const QJsonObject devices = body.value("detail").toObject().value("devices").toObject();
        QCOMPARE(devices.value("speakerId").toString(), QStringLiteral("spk-0"));
        QCOMPARE(devices.value("speakerName").toString(), QStringLiteral("Built-in Speakers"));
        QCOMPARE(devices.value("microphoneId").toString(), QStringLiteral("mic-0"));
        QCOMPARE(devices.value("microphoneName").toString(), QStringLiteral("Built-in Microphone"));
        QCOMPARE(devices.value("cameraName").toString(), QStringLiteral("Integrated Camera"));
        const QJsonObject system = body.value("detail").toObject().value("systemInfo").toObject();
        QCOMPARE(system.value("memory").toString(), QStringLiteral("16G"));
        QCOMPARE(system.value("cpu").toString(), getCpuName());
        QVERIFY(system.contains("version"));

        // On the result page the join button leaves at once.
        QSignalSpy joined(&wizard, &CheckDeviceStepDialog::sigClickJoin);
        child<QPushButton>(&wizard, "btn_join_class")->click();
        // The signal is emitted within click(), so no wait is needed.
        QCOMPARE(joined.size(), 1);
        QVERIFY(!RoomStatusManager::instance()->isCheckingDevice());
        QVERIFY(RoomcoreTesting::wasCalled("RtcEngineBase", "leaveGroupChannel"));
        QVERIFY(!engine()->isMicrophoneTestRunning());
        QVERIFY(!engine()->isSpeakerTestPlaying());
    }

    void aFailedDeviceShowsHelpAndChecksAgain()
    {
        CheckDeviceStepDialog wizard(nullptr, true);
        DeviceCheckTesting::setTimings(wizard, fastTimings());
        wizard.show();
        child<QPushButton>(&wizard, "btn_start_check")->click();
        answer(&wizard, 0, true);
        answer(&wizard, 1, true);
        answer(&wizard, 2, false);
        QTRY_VERIFY(child(&wizard, "resultView")->isVisible());
        QCOMPARE(child<QStackedWidget>(&wizard, "stack_result")->currentIndex(), 1);
        QCOMPARE(child<QLabel>(&wizard, "lab_title")->text(),
                 QStringLiteral("The current device is abnormal, please check the problem"));
        // The labels are looked up below the failure page, so widgets elsewhere in the wizard
        // cannot satisfy the checks.
        QWidget *failed = child(&wizard, "CheckResultFailed");
        QCOMPARE(child<QLabel>(failed, "lab_tip_camera_title")->text(),
                 QStringLiteral("the camera is abnormal"));
        QCOMPARE(child<QLabel>(failed, "lab_tip_speaker_title")->text(),
                 QStringLiteral("the speaker is normal"));
        QVERIFY(child(failed, "btn_help")->isVisible());
        QCOMPARE(child(&wizard, "ic_status_camera")->property("style").toString(),
                 QStringLiteral("error"));
        // A failed run is reported as well, with success set to false.
        QTRY_COMPARE(uploads().size(), 1);
        QCOMPARE(QJsonDocument::fromJson(uploads().first().body).object().value("success").toBool(),
                 false);

        // Checking again skips the start page and returns to the speaker with tabs and badges
        // cleared; all three devices are then asked again, not just the camera that failed.
        child<QPushButton>(failed, "btn_recheck")->click();
        QCOMPARE(wizard.currentStep(), 1);
        QVERIFY(child(&wizard, "checkView")->isVisible());
        QCOMPARE(steps(&wizard)->currentIndex(), 0);
        QCOMPARE(child(&wizard, "btn_tab_camera")->property("style").toString(),
                 QStringLiteral("uncheck"));
        QVERIFY(!child(&wizard, "ic_status_camera")->isVisible());
        answer(&wizard, 0, true);
        answer(&wizard, 1, true);
        answer(&wizard, 2, true);
        // The server keeps the first report, so the second run brings the count to 2 and last() is
        // the new one.
        QTRY_COMPARE(uploads().size(), 2);
        QCOMPARE(child<QStackedWidget>(&wizard, "stack_result")->currentIndex(), 0);
        QVERIFY(QJsonDocument::fromJson(uploads().last().body).object().value("success").toBool());
    }

    // The speaker step reports, the wizard starts the microphone's level test, and only
    // then does the speaker step leave itself: that must not end the new test.
    void leavingTheSpeakerKeepsTheMicrophoneTest()
    {
        CheckDeviceStepDialog wizard(nullptr, true);
        DeviceCheckTesting::setTimings(wizard, fastTimings());
        wizard.show();
        child<QPushButton>(&wizard, "btn_start_check")->click();
        answer(&wizard, 0, true);
        QTRY_COMPARE(steps(&wizard)->currentIndex(), 1);
        QVERIFY(engine()->isMicrophoneTestRunning());
        QVERIFY(!engine()->isSpeakerTestPlaying());
    }

    // The text is rounded but the notice is not decided by it alone: 4.0 gives "4G" with the
    // notice, 4.5 gives "5G" without it. A size of 0 means it could not be read, which gives
    // "unknown" and no notice.
    void lowMemory_data()
    {
        QTest::addColumn<float>("gb");
        QTest::addColumn<bool>("notice");
        QTest::addColumn<QString>("memory");
        QTest::newRow("4 GiB: old device") << 4.0f << true << "4G";
        QTest::newRow("4.5 GiB") << 4.5f << false << "5G";
        QTest::newRow("size unreadable: no notice") << 0.0f << false << "unknown";
    }
    void lowMemory()
    {
        QFETCH(float, gb);
        QFETCH(bool, notice);
        QFETCH(QString, memory);
        // Replaces the 16 set by init() before the wizard exists, so the whole run sees this row's
        // size.
        totalMemoryGb = gb;
        CheckDeviceStepDialog wizard(nullptr, true);
        DeviceCheckTesting::setTimings(wizard, fastTimings());
        wizard.show();
        child<QPushButton>(&wizard, "btn_start_check")->click();
        answer(&wizard, 0, true);
        answer(&wizard, 1, true);
        answer(&wizard, 2, true);
        QTRY_VERIFY(child(&wizard, "resultView")->isVisible());
        QCOMPARE(child(&wizard, "lab_low_device")->isVisible(), notice);
        QTRY_COMPARE(uploads().size(), 1);
        QCOMPARE(QJsonDocument::fromJson(uploads().first().body)
                     .object()
                     .value("detail")
                     .toObject()
                     .value("systemInfo")
                     .toObject()
                     .value("memory")
                     .toString(),
                 memory);
    }

    void skippingFallsBackToTheDefaultAudioDevices()
    {
        // Chosen last: a headset microphone and the default speaker.
        RtcEngineManager::instance()->releaseEngine();
        // The saved choices are written while no engine runs, so that the one started below picks
        // them up.
        LocalSetting::instance()->setLastMicrophone(QStringLiteral("mic-1"));
        LocalSetting::instance()->setLastSpeaker(QStringLiteral("spk-0"));
        QVERIFY(startEngine());
        CheckDeviceStepDialog wizard(nullptr, true);
        wizard.show();
        QSignalSpy joined(&wizard, &CheckDeviceStepDialog::sigClickJoin);

        // click() returns only after its handler has finished, so the answer to the confirmation
        // has to be arranged beforehand.
        answerConfirmation(false);
        child<QPushButton>(&wizard, "btn_join_class")->click();
        // Declining leaves everything as it was: no signal, the check still active and the
        // microphone unchanged.
        QCOMPARE(joined.size(), 0);
        QVERIFY(RoomStatusManager::instance()->isCheckingDevice());
        QVERIFY(!RoomcoreTesting::wasCalled("RtcEngineBase", "setDefaultMicrophone"));

        answerConfirmation(true);
        child<QPushButton>(&wizard, "btn_join_class")->click();
        QCOMPARE(joined.size(), 1);
        QVERIFY(RoomcoreTesting::wasCalled("RtcEngineBase", "setDefaultMicrophone"));
        // The speaker in use, spk-0, already is the default, so only the microphone is switched,
        // from mic-1 to mic-0.
        QVERIFY(!RoomcoreTesting::wasCalled("RtcEngineBase", "setDefaultSpeaker"));
        QCOMPARE(engine()->getCurrentMicrophone(), QStringLiteral("mic-0"));
        const LocalSetting *settings = LocalSetting::instance();
        QVERIFY(settings->isDevicePassed(LocalSetting::Microphone));
        QVERIFY(!settings->isDevicePassed(LocalSetting::Speaker));
        QVERIFY(!settings->isDevicePassed(LocalSetting::Camera));
        QVERIFY(!RoomStatusManager::instance()->isCheckingDevice());
        // Only the result step sends a report: the wizard was left before any step ran.
        QCOMPARE(wizard.currentStep(), 0);
        QVERIFY(!child(&wizard, "resultView")->isVisible());
        QCOMPARE(uploads().size(), 0);
    }

    void aSecondDeviceStatusBuildsNoSecondSteps()
    {
        CheckDeviceStepDialog wizard(nullptr, true);
        DeviceCheckTesting::setTimings(wizard, fastTimings());
        emit MemberManagerBase::current()->initDeviceStatus();
        emit MemberManagerBase::current()->initDeviceStatus();
        QCOMPARE(steps(&wizard)->count(), 3);
        // findChildren() searches the whole tree, so it would also count a camera page that was
        // created but never added to the stack.
        QCOMPARE(wizard.findChildren<CheckDeviceCamera *>().size(), 1);
        wizard.show();
        child<QPushButton>(&wizard, "btn_start_check")->click();
        answer(&wizard, 0, true);
        QTRY_COMPARE(steps(&wizard)->currentIndex(), 1);
    }

    void openingRecordsTheCheckTime()
    {
        // Time and flag are set before the wizard is built, because the constructor itself stores
        // the check time and clears the passed flags.
        RoomcoreTesting::setServerTime(1700000000000);
        LocalSetting::instance()->setDevicePassed(LocalSetting::Camera, true);
        CheckDeviceStepDialog wizard(nullptr, false);
        QCOMPARE(LocalSetting::instance()->getLastDeviceCheckTime(), qint64(1700000000000));
        QVERIFY(!LocalSetting::instance()->isDevicePassed(LocalSetting::Camera));
        // This wizard is never shown, so isVisible() would be false for both buttons;
        // isVisibleTo() tells whether they would appear with it.
        QVERIFY(!child(&wizard, "btn_join_class")->isVisibleTo(&wizard));
        QVERIFY(child(&wizard, "btn_close")->isVisibleTo(&wizard));
        // The join is already recorded when the constructor returns, while the group media starts
        // later and has to be waited for.
        QCOMPARE(RoomcoreTesting::calls("RtcEngineBase", "joinGroupChannel").first().args.first(),
                 QVariant(QStringLiteral("t1")));
        QTRY_VERIFY(RoomcoreTesting::wasCalled("RtcEngineBase", "startGroupMedia"));
    }

private:
    // Filters the server's log anew on each call and keeps the order of arrival, so QTRY_COMPARE
    // can repeat it until a report comes in.
    QList<LocalHttpServer::Request> uploads() const
    {
        QList<LocalHttpServer::Request> found;
        for (const LocalHttpServer::Request &request : m_server->received()) {
            if (request.path == QLatin1String("/app/common/detect"))
                found.append(request);
        }
        return found;
    }

    // Replaced by init() and otherwise kept, so the server outlives the wizard of its case.
    std::unique_ptr<LocalHttpServer> m_server;
};

// Creates the QApplication that widgets need. The moc file is included below because the Q_OBJECT
// class is defined in this source file.
QTEST_MAIN(TstCheckDeviceStepDialog)
#include "tst_checkdevicestepdialog.moc"
