// The settings' general page on the local engine with the fixed test devices: what it
// lists, what each choice has the engine and the room do (once), what it keeps in the
// local settings (read back from the file, as the next start reads it), how the lists
// follow devices coming and going, and the second camera's preview.

#include "devicecheckfixture.h"

#include "app/Controls/ttoast.h"
#include "Dialogs/SettingDialog/camerapreview.h"
#include "Dialogs/SettingDialog/checkdevice.h"

#include "roomcore/classroommodel.h"
#include "roomcore/datacenter.h"
#include "roomcore/roomconstants.h"
#include "roomcore/rtcenginebase.h"
#include "roomcore/rtceventlistener.h"
#include "roomcore/rtcvideoprocessor.h"
#include "roomcore/membermanager.h"
#include "roomcore/stagemanager.h"
#include "roomcore/studentmembermanager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

using namespace DeviceCheckFixture;

namespace {

// The numbers are passed on as the role of the local user, so they must stay as they are.
enum class Role { Student = 0, Teacher = 1 };

// A setting of the page, read back from the file.
enum class Stored {
    // For choices that keep nothing in the settings: stored() then gives an invalid QVariant,
    // which equals the QVariant() in the row.
    None,
    LastCamera,
    LastMinorCamera,
    LastMicrophone,
    LastSpeaker,
    MainMirror,
    MinorMirror,
    NoiseCancelling,
    MixOutput,
    GdiCapture,
    FocusMode
};

// The mix output setting is kept per live id. The room model made in resetAs carries the same id,
// so the page and stored() look at the same entry.
constexpr qint64 kLiveId = 4711;

// Drops the settings held in memory before asking, so a value that was changed but not written to
// the file is not found.
QVariant stored(Stored which)
{
    LocalSetting *s = LocalSetting::instance();
    s->resetState();
    switch (which) {
    case Stored::None:
        return {};
    case Stored::LastCamera:
        return s->getLastCamera();
    case Stored::LastMinorCamera:
        return s->getLastMinorCamera();
    case Stored::LastMicrophone:
        return s->getLastMicrophone();
    case Stored::LastSpeaker:
        return s->getLastSpeaker();
    case Stored::MainMirror:
        return s->isMainCameraMirror();
    case Stored::MinorMirror:
        return s->isMinorCameraMirror();
    case Stored::NoiseCancelling:
        return s->isTarvinNcEnabled();
    case Stored::MixOutput:
        return s->isMixoutputEnabled(kLiveId);
    case Stored::GdiCapture:
        return s->isGdiScreenShare();
    case Stored::FocusMode:
        return s->isFocusMode();
    }
    return {};
}

// Makes devices named "Camera <id>" in the given order, with the other two fields empty.
QVector<RtcDeviceInfo> cameras(const QStringList &ids)
{
    QVector<RtcDeviceInfo> list;
    for (const QString &id : ids)
        list.append({ QStringLiteral("Camera ") + id, id, {}, {} });
    return list;
}

// Compares the ids behind the entries rather than the visible texts. Entries that are not devices
// carry "disable" or "no_device" instead.
QStringList itemData(const QComboBox *combo)
{
    QStringList data;
    for (int i = 0; i < combo->count(); ++i)
        data << combo->itemData(i).toString();
    return data;
}

// Ends the whole program when the name is missing, so callers can use the result without a null
// check.
template<class T>
T *child(QWidget *page, const QString &name)
{
    T *found = page->findChild<T *>(name);
    if (!found)
        qFatal("no %s on the page", qPrintable(name));
    return found;
}

// The engine operations of that name, each as its arguments joined by commas.
QStringList engineCalls(const QString &operation)
{
    // A call selectCamera("cam-1", true) becomes "cam-1,true". A call without arguments becomes an
    // empty string, so a list holding one empty string means one call, while an empty list means
    // none.
    QStringList calls;
    for (const RoomJournal::Entry &entry :
         RoomcoreTesting::calls(QStringLiteral("RtcEngineBase"), operation)) {
        QStringList args;
        for (const QVariant &arg : entry.args)
            args << arg.toString();
        calls << args.join(QLatin1Char(','));
    }
    return calls;
}

// As the user picks an entry from the list.
void choose(QComboBox *combo, const QString &data)
{
    // A missing entry fails the test but returns from this helper alone. Choosing the entry
    // already shown changes no index, and the combo box then emits no index change.
    const int row = combo->findData(data);
    QVERIFY2(row >= 0, qPrintable(data));
    combo->setCurrentIndex(row);
}

// Left half red, right half blue.
QImage halves(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, w / 2, h, Qt::red);
    painter.fillRect(w / 2, 0, w - w / 2, h, Qt::blue);
    return image;
}

// Looks at one point in the left half, so it expects a frame from halves() and a preview that is
// not mirrored and reaches beyond (40, 50).
bool showsPicture(CameraPreview *preview)
{
    const QImage shot = preview->grab().toImage();
    return shot.pixelColor(40, 50) == QColor(Qt::red);
}

// A fresh room in a class of known live id.
void resetAs(Role role)
{
    // The reset comes first because it makes a new room; the class model is then put into that
    // one.
    reset(int(role));
    auto model = std::make_shared<ClassroomModel>();
    model->liveId = kLiveId;
    DataCenter::instance()->setClassroomModel(model);
}

// The text of the first visible toast, or an empty string when there is none. Toasts are found
// among the top-level widgets.
QString toastShown()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *toast = qobject_cast<TToast *>(widget); toast && toast->isVisible())
            return toast->text();
    }
    return QString();
}

} // namespace

// Lets both enums travel through QVariant, which the test tables use to store their columns.
Q_DECLARE_METATYPE(Role)
Q_DECLARE_METATYPE(Stored)

class TstCheckDevice : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { DpiUtil::init(); }
    // Each test starts as a teacher. Those for students call resetAs again before they start the
    // engine.
    void init() { resetAs(Role::Teacher); }
    void cleanup()
    {
        // Toasts can outlive the page that raised them, and toastShown() would find one left from
        // an earlier test. The list is a copy, so deleting while looping over it is fine.
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<TToast *>(widget))
                delete widget;
        }
    }

    void teacherListsKeepTheTwoCamerasApart()
    {
        QVERIFY(startEngine());
        CheckDevice page(nullptr);
        // With two cameras, each list leaves out the one that the other shows. The main list ends
        // in "disable", while the second list has no such entry, since the check box beside it
        // does that job.
        QCOMPARE(itemData(child<QComboBox>(&page, "combo_camera")),
                 QStringList({ "cam-0", "disable" }));
        QCOMPARE(itemData(child<QComboBox>(&page, "combo_camera_2")), QStringList({ "cam-1" }));
        QVERIFY(child<QCheckBox>(&page, "check_minor")->isEnabled());
        QCOMPARE(itemData(child<QComboBox>(&page, "combo_microphone")),
                 QStringList({ "mic-0", "mic-1", "disable" }));
        QCOMPARE(itemData(child<QComboBox>(&page, "combo_speaker")),
                 QStringList({ "spk-0", "spk-1" }));
    }

    void eachChoiceReachesTheEngineOnceAndIsStored_data()
    {
        // The first four columns set up the room and make the choice; the others give the engine
        // operation to look for, its calls, and the setting with its new value.
        QTest::addColumn<Role>("role");
        QTest::addColumn<QStringList>("cameraIds");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QStringList>("expectedCalls");
        QTest::addColumn<Stored>("setting");
        QTest::addColumn<QVariant>("expectedSetting");

        const QStringList two { "cam-0", "cam-1" };
        const QStringList three { "cam-0", "cam-1", "cam-2" };
        QTest::newRow("student's main camera") << Role::Student << two << "combo_camera"
                                               << "cam-1"
                                               << "selectCamera" << QStringList { "cam-1,true" }
                                               << Stored::LastCamera << QVariant("cam-1");
        // Switching off is stored as an empty camera id, and closeCamera is journalled without
        // arguments, hence the one empty string.
        QTest::newRow("teacher switches the camera off")
            << Role::Teacher << two << "combo_camera"
            << "disable"
            << "closeCamera" << QStringList { "" } << Stored::LastCamera << QVariant("");
        // Needs a third camera: with two, the second list would hold just cam-1, which is already
        // shown, and there would be nothing to change to.
        QTest::newRow("teacher's second camera") << Role::Teacher << three << "combo_camera_2"
                                                 << "cam-2"
                                                 << "selectCamera" << QStringList { "cam-2,false" }
                                                 << Stored::LastMinorCamera << QVariant("cam-2");
        QTest::newRow("microphone") << Role::Student << two << "combo_microphone"
                                    << "mic-1"
                                    << "selectMicrophone" << QStringList { "mic-1" }
                                    << Stored::LastMicrophone << QVariant("mic-1");
        // Muting is checked at the engine alone, with no setting expected to change.
        QTest::newRow("teacher mutes the microphone")
            << Role::Teacher << two << "combo_microphone"
            << "disable"
            << "muteLocalAudio" << QStringList { "true" } << Stored::None << QVariant();
        QTest::newRow("speaker") << Role::Teacher << two << "combo_speaker"
                                 << "spk-1"
                                 << "selectSpeaker" << QStringList { "spk-1" }
                                 << Stored::LastSpeaker << QVariant("spk-1");
    }
    void eachChoiceReachesTheEngineOnceAndIsStored()
    {
        QFETCH(Role, role);
        QFETCH(QStringList, cameraIds);
        QFETCH(QString, list);
        QFETCH(QString, choice);
        QFETCH(QString, operation);
        QFETCH(Stored, setting);
        resetAs(role);
        // Devices must be in place before the engine starts and the page is built, because the
        // page fills its lists when it opens.
        RoomcoreTesting::setDevices(RtcDeviceSource::Camera, cameras(cameraIds));
        QVERIFY(startEngine());
        CheckDevice page(nullptr);
        // Building the page may call the engine as well; clearing here leaves only what the choice
        // causes.
        RoomcoreTesting::clearJournal();

        choose(child<QComboBox>(&page, list), choice);

        // The complete list of calls is compared, so the same operation sent twice fails, even
        // with the same arguments.
        QTEST(engineCalls(operation), "expectedCalls");
        QTEST(stored(setting), "expectedSetting");
        // The page must not jump back to another entry after its own change.
        QCOMPARE(child<QComboBox>(&page, list)->currentData().toString(), choice);
    }

    void checkBoxes_data()
    {
        QTest::addColumn<Role>("role");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QStringList>("expectedCalls"); // engine operations, in order
        QTest::addColumn<QString>("report");
        QTest::addColumn<Stored>("setting");

        QTest::newRow("main mirror") << Role::Teacher << "btn_main_mirror" << QStringList {}
                                     << QString() << Stored::MainMirror;
        QTest::newRow("second mirror") << Role::Teacher << "btn_minor_mirror" << QStringList {}
                                       << QString() << Stored::MinorMirror;
        // Both expected operations switch something off, and their order counts: this box is
        // checked on fresh settings, so the click unchecks it.
        QTest::newRow("noise cancelling")
            << Role::Student << "check_nc"
            << QStringList { "disableNoiseCancellation", "disableNoiseSuppression" } << QString()
            << Stored::NoiseCancelling;
        // A text in the report column means that exactly one usage report with this event is
        // expected; an empty one means none.
        QTest::newRow("mix output")
            << Role::Teacher << "check_mixoutput" << QStringList { "enableMixOutput" } << "混音点击"
            << Stored::MixOutput;
        QTest::newRow("GDI capture") << Role::Teacher << "check_screen_gdi" << QStringList {}
                                     << "GDI点击" << Stored::GdiCapture;
        QTest::newRow("focus mode") << Role::Student << "check_focus_mode" << QStringList {}
                                    << QString() << Stored::FocusMode;
    }
    void checkBoxes()
    {
        QFETCH(Role, role);
        QFETCH(QString, box);
        QFETCH(QString, report);
        QFETCH(Stored, setting);
        resetAs(role);
        QVERIFY(startEngine());
        CheckDevice page(nullptr);
        auto *check = child<QCheckBox>(&page, box);
        // The starting value is read rather than assumed, so a changed default does not break the
        // row. The box has to agree with it when the page opens.
        const bool before = stored(setting).toBool();
        QCOMPARE(check->isChecked(), before);
        RoomcoreTesting::clearJournal();
        RoomcoreTesting::clearReports();

        check->click();

        QCOMPARE(stored(setting).toBool(), !before);
        QStringList operations;
        // Collects the operations of the engine whatever their name, so a box that should leave
        // the engine alone fails on any call.
        for (const RoomJournal::Entry &entry : RoomcoreTesting::calls("RtcEngineBase"))
            operations << entry.operation;
        QTEST(operations, "expectedCalls");
        const QVector<Stavelog::Report> reports = RoomcoreTesting::reports();
        QCOMPARE(reports.size(), report.isEmpty() ? 0 : 1);
        if (!report.isEmpty()) {
            QCOMPARE(reports.first().event, report);
            QCOMPARE(reports.first().json,
                     QStringLiteral("{\"button_name\":\"勾选\",\"page_name\":\"设置窗口\"}"));
        }
    }

    void focusModeOnAndOffSurviveARestart()
    {
        resetAs(Role::Student);
        QVERIFY(startEngine());
        DeviceCheckTimings timings = fastTimings();
        timings.focusSwitchLockMs = 30;
        // Nothing is reset between the two rounds: the second starts from the setting the first
        // one saved, which is why the box must begin as the opposite of the wanted state.
        for (const bool on : { true, false }) {
            {
                // Lives in its own block, so this page is gone before the next one opens, as it
                // would be after a restart.
                CheckDevice page(nullptr);
                DeviceCheckTesting::setTimings(page, timings);
                auto *check = child<QCheckBox>(&page, "check_focus_mode");
                QCOMPARE(check->isChecked(), !on);
                check->click();
                QCOMPARE(child<QLabel>(&page, "label_focus_mode_tip")->text(),
                         on ? QStringLiteral("focus_mode_on") : QStringLiteral("focus_mode_off"));
            }
            // Forgets the values in memory, so the next page has to take the state from the file.
            LocalSetting::instance()->resetState();
            CheckDevice next(nullptr);
            QCOMPARE(child<QCheckBox>(&next, "check_focus_mode")->isChecked(), on);
            // Each event is expected once over the whole test, so reopening the page must not log
            // the switch again.
            QCOMPARE(RoomcoreTesting::eventNames().count(on ? "FocusmodeOn" : "FocusmodeOff"), 1);
        }
    }

    void focusModeRefusesASecondSwitchForAWhile()
    {
        resetAs(Role::Student);
        QVERIFY(startEngine());
        CheckDevice page(nullptr);
        DeviceCheckTimings timings = fastTimings();
        // Long enough for the second click to fall within the lock, and short enough to wait out
        // below.
        timings.focusSwitchLockMs = 200;
        DeviceCheckTesting::setTimings(page, timings);
        page.show();
        auto *check = child<QCheckBox>(&page, "check_focus_mode");
        QTest::mouseClick(check, Qt::LeftButton);
        QVERIFY(stored(Stored::FocusMode).toBool());
        QVERIFY(!check->isEnabled());

        // The box is disabled by now. The click must leave the setting as it is and still tell the
        // user why.
        QTest::mouseClick(check, Qt::LeftButton);
        QCOMPARE(toastShown(), QStringLiteral("do not operate frequently"));
        QVERIFY(stored(Stored::FocusMode).toBool());

        // Once the lock has run out the same click works again and switches the mode off.
        QTRY_VERIFY(check->isEnabled());
        QTest::mouseClick(check, Qt::LeftButton);
        QVERIFY(!stored(Stored::FocusMode).toBool());
    }

    void audioDevicesComingAndGoingRefreshTheListsWithoutChoosing()
    {
        QVERIFY(startEngine());
        CheckDevice page(nullptr);
        RoomcoreTesting::clearJournal();
        // The microphone shown so far, mic-0, disappears and mic-2 is new, so the refresh has to
        // cope with a selection that no longer exists.
        RoomcoreTesting::setDevices(RtcDeviceSource::Microphone,
                                    { { "USB Headset Microphone", "mic-1", {}, {} },
                                      { "Webcam Microphone", "mic-2", {}, {} } });
        RoomcoreTesting::setDevices(RtcDeviceSource::Speaker, {});
        // Emitted by hand once both device lists are replaced, so one signal has to refresh
        // microphones and speakers together.
        emit RtcEngineManager::instance()->engine()->sigAudioDeviceChange();

        QCOMPARE(itemData(child<QComboBox>(&page, "combo_microphone")),
                 QStringList({ "mic-1", "mic-2", "disable" }));
        QCOMPARE(itemData(child<QComboBox>(&page, "combo_speaker")), QStringList({ "no_device" }));
        // Rebuilding a list moves its current entry, which must not be taken for a choice of the
        // user.
        QCOMPARE(engineCalls("selectMicrophone"), QStringList());
        QCOMPARE(engineCalls("selectSpeaker"), QStringList());
        QCOMPARE(engineCalls("muteLocalAudio"), QStringList());
    }

    void camerasComingAndGoingRefreshTheLists()
    {
        RoomcoreTesting::setDevices(RtcDeviceSource::Camera,
                                    cameras({ "cam-0", "cam-1", "cam-2" }));
        QVERIFY(startEngine());
        CheckDevice page(nullptr);
        // Camera changes are not announced by a signal in this test. The page has to notice them
        // by itself, so the intervals are shortened and the first check after each change waits.
        DeviceCheckTesting::setTimings(page, fastTimings());
        auto *main = child<QComboBox>(&page, "combo_camera");
        auto *minor = child<QComboBox>(&page, "combo_camera_2");
        // cam-1 is the second camera and is therefore missing here, while cam-2, used by neither,
        // is offered in both lists.
        QCOMPARE(itemData(main), QStringList({ "cam-0", "cam-2", "disable" }));
        QCOMPARE(itemData(minor), QStringList({ "cam-1", "cam-2" }));
        RoomcoreTesting::clearJournal();

        // The main camera is unplugged: the first camera that is not the second replaces it.
        RoomcoreTesting::setDevices(RtcDeviceSource::Camera, cameras({ "cam-1", "cam-2" }));
        // The second list is compared without waiting afterwards, because both lists are expected
        // to change in the same refresh.
        QTRY_COMPARE(itemData(main), QStringList({ "cam-2", "disable" }));
        QCOMPARE(itemData(minor), QStringList({ "cam-1" }));
        // The test engine forgets its second camera when its devices are replaced: the page
        // gives it the one its list shows again.
        QCOMPARE(engineCalls("selectCamera"), QStringList({ "cam-2,true", "cam-1,false" }));
        QCOMPARE(main->currentData().toString(), QStringLiteral("cam-2"));

        // Down to one camera: no second camera any more, and it leaves the stage.
        StageManager::instance()->userStageUp(room::secondCameraUserId, QRect(10, 20, 400, 300), 0);
        // The stage must have taken the second camera before it is unplugged; otherwise the later
        // check that it is gone would pass without anything having been removed.
        QTRY_VERIFY(StageManager::instance()->isUserStageUp(room::secondCameraUserId));
        RoomcoreTesting::setDevices(RtcDeviceSource::Camera, cameras({ "cam-2" }));
        QTRY_COMPARE(itemData(minor), QStringList());
        QVERIFY(!child<QCheckBox>(&page, "check_minor")->isEnabled());
        QVERIFY(!child<QCheckBox>(&page, "btn_minor_mirror")->isEnabled());
        QTRY_VERIFY(!StageManager::instance()->isUserStageUp(room::secondCameraUserId));
        // The remembered second camera is cleared as well, not just hidden on the page.
        QCOMPARE(stored(Stored::LastMinorCamera).toString(), QString());

        RoomcoreTesting::setDevices(RtcDeviceSource::Camera, {});
        QTRY_COMPARE(itemData(main), QStringList({ "no_device" }));
        QVERIFY(!child<QCheckBox>(&page, "btn_main_mirror")->isEnabled());
    }

    void microphoneLevel_data()
    {
        QTest::addColumn<QString>("microphone");
        QTest::addColumn<QString>("speaker");
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("bar");
        // The bar shows ten times the level and stops at 100: 7 gives 70, and 12 gives 100 rather
        // than 120.
        QTest::newRow("own level 7") << "mic-0"
                                     << "t1" << 7 << 70;
        QTest::newRow("own level past the scale") << "mic-0"
                                                  << "t1" << 12 << 100;
        // Levels arrive for all members under one signal, so the page has to pick out those of the
        // local user "t1".
        QTest::newRow("another member") << "mic-0"
                                        << "s2" << 7 << 0;
        // A level may still arrive after switching off; the bar must ignore it.
        QTest::newRow("microphone switched off") << "disable"
                                                 << "t1" << 7 << 0;
    }
    void microphoneLevel()
    {
        QFETCH(QString, microphone);
        QFETCH(QString, speaker);
        QFETCH(int, level);
        QVERIFY(startEngine());
        CheckDevice page(nullptr);
        choose(child<QComboBox>(&page, "combo_microphone"), microphone);
        // Emitted directly on the listener, so this test needs no channel and no sound.
        emit RtcEngineManager::instance()->listener()->sigRealAudioLevelChanged(speaker, level);
        QTEST(child<QProgressBar>(&page, "progressBar")->value(), "bar");
    }

    // In the class the engine reports the level of the own microphone (here the synthetic
    // one, which speaks in syllables): the bar moves, and falls to nothing while muted.
    void microphoneLevelFollowsTheOwnMicrophoneInClass()
    {
        QVERIFY(startEngine());
        RtcEngineBase *engine = RtcEngineManager::instance()->engine();
        // Joining the channel comes before entering the class, and the page is opened when both
        // are done.
        QVERIFY(engine->joinChannel(QStringLiteral("10001")));
        QVERIFY(engine->enterClassRoom(QStringLiteral("10001")));
        CheckDevice page(nullptr);
        choose(child<QComboBox>(&page, "combo_microphone"), QStringLiteral("mic-0"));
        auto *bar = child<QProgressBar>(&page, "progressBar");
        // A bar of 50 stands for level 5. The level rises and falls with the syllables, so the
        // test waits for a loud moment instead of reading once.
        QTRY_VERIFY(bar->value() >= 50);
        engine->muteLocalAudio(true);
        QTRY_COMPARE(bar->value(), 0);
        engine->muteLocalAudio(false);
        QTRY_VERIFY(bar->value() >= 50);
        // After leaving no more levels are expected, and the bar must not stay at the last one.
        engine->leaveChannel();
        QTRY_COMPARE(bar->value(), 0);
    }

    void secondCameraPreviewFollowsOnlyTheSecondCamera()
    {
        QVERIFY(startEngine());
        CheckDevice page(nullptr);
        auto *preview = child<CameraPreview>(&page, "second_camera");
        // Delivered once. The later checks rely on the preview keeping this picture while its
        // state changes.
        RtcEngineManager::instance()->engine()->getMinorCameraProcessor()->deliverFrame(
            halves(400, 200));
        QVERIFY(showsPicture(preview));

        RtcEventListener *listener = RtcEngineManager::instance()->listener();
        // Another member's muted video must not touch this preview.
        emit listener->sigGroupVideoEvent(QStringLiteral("s2"), rtc::MediaStateMuted);
        QVERIFY(showsPicture(preview));
        emit listener->sigGroupVideoEvent(room::secondCameraUserId, rtc::MediaStateMuted);
        QVERIFY(!showsPicture(preview));
        // The picture comes back without a new frame being delivered.
        emit listener->sigGroupVideoEvent(room::secondCameraUserId, rtc::MediaStateNormal);
        QVERIFY(showsPicture(preview));
    }

    void speakerTestPlaysOnceUntilItEnds()
    {
        QVERIFY(startEngine());
        CheckDevice page(nullptr);
        DeviceCheckTesting::setTimings(page, fastTimings());
        RoomcoreTesting::clearJournal();
        auto *test = child<QPushButton>(&page, "btn_speaker_test");
        test->click();
        // The button is locked while the sound plays, so a second click cannot start it again.
        QVERIFY(!test->isEnabled());
        const QStringList played = engineCalls("playEffectFile");
        QCOMPARE(played.size(), 1);
        // Only the end is compared, since the folder in front of the file name depends on where
        // the program runs. The three numbers are the remaining arguments of the call.
        QVERIFY(played.first().endsWith(QStringLiteral("award_sonud.mp3,1,0,1")));
        QCOMPARE(engineCalls("stopEffectFile").size(), 0);
        // The button coming back marks the end of the test sound, and by then the effect must have
        // been stopped exactly once.
        QTRY_VERIFY(test->isEnabled());
        QCOMPARE(engineCalls("stopEffectFile").size(), 1);
    }

    void closingThePageEndsARunningSpeakerTest()
    {
        QVERIFY(startEngine());
        {
            CheckDevice page(nullptr);
            // The timings are left at their defaults, and the page is closed right after the
            // click, while the sound is still being played.
            child<QPushButton>(&page, "btn_speaker_test")->click();
            RoomcoreTesting::clearJournal();
        }
        // The journal was cleared after the click, so this stop comes from destroying the page.
        QCOMPARE(engineCalls("stopEffectFile").size(), 1);
    }

    void secondCameraGoesOnAndOffTheStage()
    {
        QVERIFY(startEngine());
        CheckDevice page(nullptr);
        RoomcoreTesting::clearJournal();
        auto *minor = child<QCheckBox>(&page, "check_minor");
        // The first click puts the second camera on the stage and the second one takes it off,
        // with no wait in between.
        minor->click();
        minor->click();
        const auto up
            = RoomcoreTesting::calls(QStringLiteral("StageManager"), QStringLiteral("userStageUp"));
        QCOMPARE(up.size(), 1);
        // The position, the size and the final 0 belong to what the page has to pass, so they are
        // compared in full.
        QCOMPARE(up.first().args,
                 QVariantList({ QString(room::secondCameraUserId), QRect(10, 20, 400, 300), 0 }));
        const auto down = RoomcoreTesting::calls(QStringLiteral("StageManager"),
                                                 QStringLiteral("userStageDown"));
        QCOMPARE(down.size(), 1);
        QCOMPARE(down.first().args, QVariantList({ QString(room::secondCameraUserId) }));
    }

    // A camera the room says is off shows as such when the page opens.
    void cameraOffInTheRoom_data()
    {
        QTest::addColumn<Role>("role");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("mirrorEnabled");
        // The teacher's list is cam-0 followed by "disable", so row 1 is the latter. A student's
        // list has no such entry, and index -1 means nothing is selected.
        QTest::newRow("teacher: the Disable entry") << Role::Teacher << 1 << false;
        QTest::newRow("student: no entry") << Role::Student << -1 << false;
    }
    void cameraOffInTheRoom()
    {
        QFETCH(Role, role);
        resetAs(role);
        QVERIFY(startEngine());
        // The camera state comes from a different manager for each role, so it has to be changed
        // where the page will look for that role.
        if (role == Role::Teacher)
            MemberManager::instance()->updateCamera(QStringLiteral("t1"), -1);
        else
            StudentMemberManager::instance()->updateCamera(-1);
        // Lets the change take effect before the page is built, since this test is about what the
        // page shows on opening.
        RoomcoreTesting::settleSync();
        CheckDevice page(nullptr);
        QTEST(child<QComboBox>(&page, "combo_camera")->currentIndex(), "row");
        QTEST(child<QCheckBox>(&page, "btn_main_mirror")->isEnabled(), "mirrorEnabled");
    }

    // The title bar's camera button switches the camera off (forgetting the last camera, as
    // the device menu's "Disable" does) and on again: the page shows the camera in use.
    void cameraSwitchedOnAgainFromTheTitleBar()
    {
        RoomcoreTesting::setDevices(RtcDeviceSource::Camera,
                                    cameras({ "cam-0", "cam-1", "cam-2" }));
        QVERIFY(startEngine());
        RtcEngineBase *engine = RtcEngineManager::instance()->engine();
        QVERIFY(engine->selectCamera(QStringLiteral("cam-2"), true));
        engine->closeCamera();
        MemberManager::instance()->updateCamera(QStringLiteral("t1"), -1);
        // With the setting empty, it cannot be what tells the page about cam-2. A page that relied
        // on it would show the wrong entry.
        LocalSetting::instance()->setLastCamera(QString());
        // Opened without naming a camera, so the engine goes on with cam-2, chosen before it was
        // closed.
        QVERIFY(engine->openCamera());
        MemberManager::instance()->updateCamera(QStringLiteral("t1"), 1);
        RoomcoreTesting::settleSync();

        CheckDevice page(nullptr);
        QCOMPARE(child<QComboBox>(&page, "combo_camera")->currentData().toString(),
                 QStringLiteral("cam-2"));
        QVERIFY(child<QCheckBox>(&page, "btn_main_mirror")->isEnabled());
    }

    // The room hears of the camera switched on again only after the choice: the list shows
    // the camera chosen, not "Disable", once it does.
    void cameraChosenAfterDisable()
    {
        RoomcoreTesting::setDevices(RtcDeviceSource::Camera, cameras({ "cam-0", "cam-1" }));
        QVERIFY(startEngine());
        CheckDevice page(nullptr);
        auto *main = child<QComboBox>(&page, "combo_camera");
        choose(main, QStringLiteral("disable"));
        // The switching off has to be settled first, or its late arrival could be mistaken for the
        // answer to the next choice.
        RoomcoreTesting::settleSync();
        QCOMPARE(main->currentData().toString(), QStringLiteral("disable"));
        choose(main, QStringLiteral("cam-0"));
        RoomcoreTesting::settleSync();
        // Polled, because the list may follow the room's news a little later. The mirror box is
        // checked after it, as it becomes usable again along with the camera.
        QTRY_COMPARE(main->currentData().toString(), QStringLiteral("cam-0"));
        QVERIFY(child<QCheckBox>(&page, "btn_main_mirror")->isEnabled());
    }

    void rolesSeeTheirOwnRows_data()
    {
        QTest::addColumn<Role>("role");
        QTest::addColumn<QSize>("size");
        // Both pages are 400 wide. The student's is 130 lower, since the rows for the second
        // camera, the mix output and the GDI capture are left out and the focus mode row is added.
        QTest::newRow("teacher") << Role::Teacher << QSize(400, 610);
        QTest::newRow("student") << Role::Student << QSize(400, 480);
    }
    void rolesSeeTheirOwnRows()
    {
        QFETCH(Role, role);
        resetAs(role);
        QVERIFY(startEngine());
        CheckDevice page(nullptr);
        const bool teacher = role == Role::Teacher;
        // These widgets exist for both roles and are hidden for students, so they are looked up by
        // name and asked for visibility relative to the page, which is not shown itself.
        for (const char *name : { "btn_main_mirror", "group_second", "camera_preview", "area_mix",
                                  "group_screen_gdi" })
            QCOMPARE(page.findChild<QWidget *>(name)->isVisibleTo(&page), teacher);
        QCOMPARE(page.findChild<QWidget *>("focus_mode_panel")->isVisibleTo(&page), !teacher);
        QTEST(page.size(), "size");
    }
};

QTEST_MAIN(TstCheckDevice)
#include "tst_checkdevice.moc"
