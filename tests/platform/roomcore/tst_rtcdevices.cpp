// The engine's devices: the machine's or a synthetic stand-in, and what choosing, muting
// and switching them tells the client.

#include "roomcore/localsetting.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/rtcenginebase.h"
#include "roomcore/rtcenginemanager.h"
#include "roomcore/rtceventlistener.h"
#include "roomcore/systemdevicesource.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// The last two fields stay empty. The rows built from this compare names alone, so nothing depends
// on those fields.
RtcDeviceInfo device(const char *name, const char *id)
{
    return { QString::fromLatin1(name), QString::fromLatin1(id), {}, {} };
}

// Keeps the order of the list, so comparing two results checks the order of the devices as well as
// which ones are there.
QStringList names(const QVector<RtcDeviceInfo> &devices)
{
    QStringList list;
    for (const RtcDeviceInfo &info : devices)
        list << info.name;
    return list;
}

// Each sigLocalDeviceStateChanged as "kind:state".
QStringList states(const QSignalSpy &spy)
{
    // The spy holds one argument list for each emission, oldest first. A camera report of kind 2
    // with state -1 becomes "2:-1", so a whole run of reports can be compared with one list of
    // strings.
    QStringList list;
    for (const QList<QVariant> &args : spy)
        list << QStringLiteral("%1:%2").arg(args.at(0).toInt()).arg(args.at(1).toInt());
    return list;
}

} // namespace

class TstRtcDevices : public QObject
{
    Q_OBJECT
private slots:
    // QSignalSpy stores signal arguments as QVariants, which needs their types known to the
    // meta-type system. Registering them once here comes before any test makes a spy.
    void initTestCase() { Roomcore::registerRtcMetaTypes(); }
    void init()
    {
        // Runs before every test function and every data row. The reset comes first, so that the
        // new engine starts from the reset state and not from what the last test left; if the
        // engine does not start, Qt Test skips the test body.
        RoomcoreTesting::resetRoom();
        QVERIFY(RtcEngineManager::instance()->initEngine(0));
    }

    // The kind travels through the table as an int and is cast back in the test, so the enum
    // itself needs no meta-type declaration.
    void syntheticWhenTheMachineHasNone_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QVector<RtcDeviceInfo>>("found");
        QTest::addColumn<QStringList>("offered");
        QTest::newRow("no camera") << int(RtcDeviceSource::Camera) << QVector<RtcDeviceInfo>()
                                   << QStringList { "Synthetic camera" };
        QTest::newRow("no microphone")
            << int(RtcDeviceSource::Microphone) << QVector<RtcDeviceInfo>()
            << QStringList { "Synthetic microphone" };
        QTest::newRow("no speaker") << int(RtcDeviceSource::Speaker) << QVector<RtcDeviceInfo>()
                                    << QStringList { "Synthetic speaker" };
        // With real devices found, the result must be exactly those: no synthetic camera is
        // appended, and "Front" stays ahead of "Back".
        QTest::newRow("real cameras kept, in order")
            << int(RtcDeviceSource::Camera)
            << QVector<RtcDeviceInfo> { device("Front", "/dev/video0"),
                                        device("Back", "/dev/video2") }
            << QStringList { "Front", "Back" };
    }

    void syntheticWhenTheMachineHasNone()
    {
        QFETCH(int, kind);
        QFETCH(QVector<RtcDeviceInfo>, found);
        QFETCH(QStringList, offered);
        const auto sourceKind = RtcDeviceSource::Kind(kind);
        // The found list is passed in rather than asked of the machine, so both outcomes can be
        // checked whatever hardware is attached.
        QCOMPARE(names(SystemDeviceSource::orSynthetic(sourceKind, found)), offered);
    }

    // Whatever this machine has, every kind has something to choose.
    void theMachineAlwaysOffersADevice()
    {
        SystemDeviceSource machine;
        for (auto kind :
             { RtcDeviceSource::Speaker, RtcDeviceSource::Microphone, RtcDeviceSource::Camera }) {
            const QVector<RtcDeviceInfo> devices = machine.devices(kind);
            // QVERIFY leaves the function when it fails, so first() below is not reached with an
            // empty list.
            QVERIFY(!devices.isEmpty());
            QVERIFY(!devices.first().id.isEmpty());
        }
    }

    // An engine on a machine without devices: the synthetic ones are current and work.
    void engineOnTheSyntheticDevices()
    {
        // init() has already started the engine, so the lists change under a running engine. No
        // device is selected afterwards: the current ids checked below must follow from the new
        // lists alone.
        for (auto kind :
             { RtcDeviceSource::Speaker, RtcDeviceSource::Microphone, RtcDeviceSource::Camera })
            RoomcoreTesting::setDevices(kind, SystemDeviceSource::orSynthetic(kind, {}));
        RtcEngineBase *engine = RtcEngineManager::instance()->engine();
        QCOMPARE(engine->getCurrentMainCamera(), QStringLiteral("synthetic-camera"));
        QCOMPARE(engine->getCurrentMicrophone(), QStringLiteral("synthetic-microphone"));
        QCOMPARE(engine->getCurrentSpeaker(), QStringLiteral("synthetic-speaker"));
        QVERIFY(engine->openCamera());
        QVERIFY(engine->isCameraOpen());
        // Choosing the microphone that is already current still succeeds, and its id is written to
        // LocalSetting.
        QVERIFY(engine->selectMicrophone(QStringLiteral("synthetic-microphone")));
        QCOMPARE(LocalSetting::instance()->getLastMicrophone(),
                 QStringLiteral("synthetic-microphone"));
    }

    // Each operation string names a branch in the test below and must match it exactly. The
    // reported list is compared whole, so an extra report fails a row just as a missing one does.
    void operationsReportDeviceStates_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QStringList>("reported"); // kind:state, 0 speaker 1 mic 2 camera
        QTest::addColumn<int>("mutedSignals");
        QTest::addColumn<int>("cameraSignals");
        QTest::newRow("mute") << "mute" << QStringList { "1:0" } << 1 << 0;
        // The second call changes nothing, so it must add neither a report nor a signal: one "1:0"
        // and one sigMicrophoneMuted for two calls.
        QTest::newRow("mute twice: once") << "mute twice" << QStringList { "1:0" } << 1 << 0;
        QTest::newRow("mute, unmute") << "mute unmute" << QStringList { "1:0", "1:1" } << 2 << 0;
        QTest::newRow("open camera") << "open" << QStringList { "2:1" } << 0 << 1;
        QTest::newRow("open, close camera")
            << "open close" << QStringList { "2:1", "2:0" } << 0 << 2;
        QTest::newRow("close a closed camera") << "close" << QStringList {} << 0 << 0;
        // A failed opening is reported with state -1, but the camera did not switch, so
        // sigCameraSwitched stays at 0.
        QTest::newRow("open without camera fails")
            << "unplug cameras, open" << QStringList { "2:-1" } << 0 << 0;
        // There is no openCamera() in this operation: selecting alone must produce the "2:1"
        // report and one sigCameraSwitched.
        QTest::newRow("choose a camera: it switches on")
            << "select camera" << QStringList { "2:1" } << 0 << 1;
        QTest::newRow("choose an unplugged microphone fails")
            << "select gone microphone" << QStringList { "1:-1" } << 0 << 0;
        // The second "1:0" comes from the selection. The new microphone is reported as still
        // muted, not as "1:1", and sigMicrophoneMuted stays at 1 because the mute itself did not
        // change.
        QTest::newRow("choose a microphone while muted")
            << "mute, select microphone" << QStringList { "1:0", "1:0" } << 1 << 0;
        QTest::newRow("choose a speaker") << "select speaker" << QStringList { "0:1" } << 0 << 0;
    }

    void operationsReportDeviceStates()
    {
        QFETCH(QString, operation);
        QFETCH(QStringList, reported);
        QFETCH(int, mutedSignals);
        QFETCH(int, cameraSignals);
        RtcEngineBase *engine = RtcEngineManager::instance()->engine();
        // The spies are made after init() has started the engine, so reports from its start are
        // not counted. They are read right after the operation without running the event loop, so
        // the signals must be emitted inside the calls themselves.
        QSignalSpy deviceStates(RtcEngineManager::instance()->listener(),
                                &RtcEventListener::sigLocalDeviceStateChanged);
        QSignalSpy muted(engine, &RtcEngineBase::sigMicrophoneMuted);
        QSignalSpy camera(engine, &RtcEngineBase::sigCameraSwitched);

        if (operation == "mute") {
            engine->muteLocalAudio(true);
        } else if (operation == "mute twice") {
            engine->muteLocalAudio(true);
            engine->muteLocalAudio(true);
        } else if (operation == "mute unmute") {
            engine->muteLocalAudio(true);
            engine->muteLocalAudio(false);
        } else if (operation == "open") {
            QVERIFY(engine->openCamera());
        } else if (operation == "open close") {
            QVERIFY(engine->openCamera());
            engine->closeCamera();
        } else if (operation == "close") {
            engine->closeCamera();
        } else if (operation == "unplug cameras, open") {
            // The cameras go away after the engine has started, so openCamera() has to notice the
            // empty list at the moment it is called.
            RoomcoreTesting::setDevices(RtcDeviceSource::Camera, {});
            QVERIFY(!engine->openCamera());
        } else if (operation == "select camera") {
            // Taking the last entry moves away from the first camera whenever the list holds more
            // than one.
            QVERIFY(engine->selectCamera(engine->cameraList().last().id, true));
            QCOMPARE(engine->getCurrentMainCamera(), engine->cameraList().last().id);
        } else if (operation == "select gone microphone") {
            // Noted before the failing call, to show that a refused choice leaves the current
            // microphone in place.
            const QString current = engine->getCurrentMicrophone();
            QVERIFY(!engine->selectMicrophone(QStringLiteral("unplugged")));
            QCOMPARE(engine->getCurrentMicrophone(), current);
        } else if (operation == "mute, select microphone") {
            engine->muteLocalAudio(true);
            QVERIFY(engine->selectMicrophone(engine->microphoneList().last().id));
            // Changing the device must not quietly switch the sound back on.
            QVERIFY(engine->isLocalAudioMuted());
        } else if (operation == "select speaker") {
            QVERIFY(engine->selectSpeaker(engine->speakerList().last().id));
            QCOMPARE(engine->getCurrentSpeaker(), engine->speakerList().last().id);
        } else {
            // Catches a row whose operation matches no branch. Without it, a misspelt row
            // expecting no signals would pass without doing anything.
            QFAIL("unknown operation");
        }
        QCOMPARE(states(deviceStates), reported);
        QCOMPARE(muted.size(), mutedSignals);
        QCOMPARE(camera.size(), cameraSignals);
    }

    // Both devices are first moved to the last entry. Otherwise the first ones could be current
    // already, and the comparisons would hold even if the default calls did nothing.
    void defaultDevicesAreTheFirst()
    {
        RtcEngineBase *engine = RtcEngineManager::instance()->engine();
        QVERIFY(engine->selectMicrophone(engine->microphoneList().last().id));
        QVERIFY(engine->selectSpeaker(engine->speakerList().last().id));
        engine->setDefaultMicrophone();
        engine->setDefaultSpeaker();
        QCOMPARE(engine->getCurrentMicrophone(), engine->microphoneList().first().id);
        QCOMPARE(engine->getCurrentSpeaker(), engine->speakerList().first().id);
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TstRtcDevices)
#include "tst_rtcdevices.moc"
