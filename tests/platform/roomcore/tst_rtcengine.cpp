/*
 * Drives the engine manager and its engines through creation by type, joining and leaving a
 * channel, choosing and muting devices, and recording. Every test begins with a reset room and
 * without an engine, so a test that needs one starts it with initEngine(). Connection answers come
 * later through the event loop and are watched on the manager's listener, while device signals
 * come during the calls. The recording tests push frames through DeliverTask and count what
 * reaches the video processor of the local user's id.
 */
#include "roomcore/delivertask.h"
#include "roomcore/localsetting.h"
#include "roomcore/membermanager.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/rtcenginebase.h"
#include "roomcore/rtcenginemanager.h"
#include "roomcore/rtcengineqv.h"
#include "roomcore/rtceventlistener.h"
#include "roomcore/rtcvideoprocessor.h"
#include "roomcore/studentmembermanager.h"
#include "roomcore/syncmanager.h"
#include "roomcore/usermanager.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <thread>

class TstRtcEngine : public QObject
{
    Q_OBJECT
private slots:
    // The spies below read rtc::ConnectionState back out of QVariants, so the types must be
    // registered before the first spy is made.
    void initTestCase() { Roomcore::registerRtcMetaTypes(); }
    void init()
    {
        RoomcoreTesting::resetRoom();
        // A short but real delay leaves a gap between a call and its answer, in which a test can
        // check that nothing has come yet or release the engine.
        RoomcoreTesting::setRtcStateDelayMs(5);
    }

    // The qv column tells which engine class must come out. An unknown type must give no engine at
    // all, not a fallback to one of the others.
    void initEngineByType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("qv");
        QTest::newRow("in-house") << 0 << true << false;
        QTest::newRow("parent sdk") << 1 << true << true;
        QTest::newRow("unknown") << 5 << false << false;
    }

    void initEngineByType()
    {
        QFETCH(int, type);
        QFETCH(bool, ok);
        QFETCH(bool, qv);
        RtcEngineManager *rtc = RtcEngineManager::instance();
        // The listener exists before any engine does, so spies can be connected to it ahead of
        // initEngine().
        QVERIFY(rtc->listener());
        QVERIFY(!rtc->engine());
        QCOMPARE(rtc->initEngine(type), ok);
        QCOMPARE(rtc->engine() != nullptr, ok);
        if (ok)
            QCOMPARE(int(rtc->engineType()), type);
        // qobject_cast passes null through, so the unknown type gives false here without a check
        // of its own.
        QCOMPARE(qobject_cast<RtcEngineQv *>(rtc->engine()) != nullptr, qv);
        // Also reached in the unknown row, where there is no engine to release; the call must cope
        // with that.
        rtc->releaseEngine();
        QVERIFY(!rtc->engine());
    }

    void initFailureHook()
    {
        // Nothing in this test switches the failure off again, so the tests after it rely on
        // resetRoom() in init() for that.
        RoomcoreTesting::setRtcInitFails(true);
        QVERIFY(!RtcEngineManager::instance()->initEngine(0));
        QVERIFY(!RtcEngineManager::instance()->engine());
    }

    void joinAndEnterAnswerAsynchronously()
    {
        // Set before joining, because the role decides which member manager is told to set up its
        // devices. With role 1 that is MemberManager, and StudentMemberManager must stay silent.
        UserManager::instance()->setRole(1);
        RtcEngineManager *rtc = RtcEngineManager::instance();
        QVERIFY(rtc->initEngine(0));
        QSignalSpy state(rtc->listener(), &RtcEventListener::sigChannelStateChange);
        QSignalSpy devices(MemberManager::instance(), &MemberManagerBase::initDeviceStatus);
        QSignalSpy studentDevices(StudentMemberManager::instance(),
                                  &MemberManagerBase::initDeviceStatus);
        QSignalSpy joined(SyncManager::instance(), &SyncManager::joinedFenzChannel);

        QVERIFY(!rtc->engine()->joinChannel(QString()));
        QVERIFY(!rtc->engine()->enterClassRoom(QStringLiteral("10001"))); // not joined yet
        QVERIFY(rtc->engine()->joinChannel(QStringLiteral("10001")));
        // joinChannel() returning true means only that the request was accepted; no state may be
        // reported before the event loop runs.
        QCOMPARE(state.size(), 0);
        // Joining gets no further than Connecting. Connected comes only after enterClassRoom(),
        // which is refused until the channel has been joined.
        QVERIFY(devices.wait(1000));
        QCOMPARE(state.size(), 1);
        QCOMPARE(state.first().at(1).value<rtc::ConnectionState>(), rtc::ConnectionStateConnecting);
        QCOMPARE(studentDevices.size(), 0); // only the manager of the local role

        QVERIFY(rtc->engine()->enterClassRoom(QStringLiteral("10001")));
        QVERIFY(joined.wait(1000));
        QCOMPARE(state.last().at(0).toString(), QStringLiteral("10001"));
        QCOMPARE(state.last().at(1).value<rtc::ConnectionState>(), rtc::ConnectionStateConnected);
        QVERIFY(SyncManager::instance()->isJoined());

        rtc->engine()->setLeaving(true);
        rtc->engine()->leaveChannel();
        // SyncManager forgets the join during the call itself, while the Disconnected state still
        // arrives through the event loop. Hence this check needs no wait and the next one does.
        QVERIFY(!SyncManager::instance()->isJoined());
        QVERIFY(state.wait(1000));
        QCOMPARE(state.last().at(1).value<rtc::ConnectionState>(),
                 rtc::ConnectionStateDisconnected);
        QVERIFY(RoomcoreTesting::wasCalled(QStringLiteral("RtcEngineBase"),
                                           QStringLiteral("setLeaving")));
    }

    void leavingBeforeTheAnswerCancelsIt()
    {
        QVERIFY(RtcEngineManager::instance()->initEngine(0));
        QSignalSpy devices(StudentMemberManager::instance(), &MemberManagerBase::initDeviceStatus);
        RtcEngineManager::instance()->engine()->joinChannel(QStringLiteral("c"));
        RtcEngineManager::instance()->releaseEngine();
        // Six times the 5 ms answer delay, with the event loop running, so an answer that outlived
        // the engine would have arrived by now.
        QTest::qWait(30);
        QCOMPARE(devices.size(), 0);
    }

    void rtcErrorHook()
    {
        // Needs no engine, since the listener belongs to the manager. The signal is emitted during
        // the hook's call, so nothing waits for it.
        QSignalSpy error(RtcEngineManager::instance()->listener(), &RtcEventListener::sigRtcError);
        RoomcoreTesting::emitRtcError(-104, QStringLiteral("auth"));
        QCOMPARE(error.size(), 1);
        QCOMPARE(error.first().at(0).toInt(), -104);
    }

    void selectingDevicesIsRemembered()
    {
        QVERIFY(RtcEngineManager::instance()->initEngine(0));
        RtcEngineBase *engine = RtcEngineManager::instance()->engine();
        const QVector<RtcDeviceInfo> cameras = engine->cameraList();
        // At least two cameras are needed, so that at(1) exists and differs from the first.
        QVERIFY(cameras.size() >= 2);
        QVERIFY(engine->selectCamera(cameras.at(1).id, true));
        QCOMPARE(engine->getCurrentMainCamera(), cameras.at(1).id);
        QCOMPARE(LocalSetting::instance()->getLastCamera(), cameras.at(1).id);
        // With false the camera is asked for as something other than the main one, which is
        // refused while it is the main camera.
        QVERIFY(!engine->selectCamera(cameras.at(1).id, false)); // already the main camera
        QVERIFY(!engine->selectCamera(QStringLiteral("no-such-camera"), true));
        QVERIFY(engine->selectMicrophone(engine->microphoneList().last().id));
        QCOMPARE(LocalSetting::instance()->getLastMicrophone(), engine->microphoneList().last().id);
    }

    void deviceChangeAndDefault()
    {
        QVERIFY(RtcEngineManager::instance()->initEngine(0));
        RtcEngineBase *engine = RtcEngineManager::instance()->engine();
        const QString first = engine->microphoneList().first().id;
        const QString second = engine->microphoneList().last().id;
        // The first microphone is in the list and counts as unchanged; an id that is not in the
        // list counts as changed.
        QVERIFY(!engine->isDeviceMicrophoneChanged(first));
        QVERIFY(engine->isDeviceMicrophoneChanged(QStringLiteral("unplugged headset")));
        // The default is the first entry of the list, so the last one must not count as defaulted.
        QVERIFY(engine->isDeviceMicrophoneDefaulted(first));
        QVERIFY(!engine->isDeviceMicrophoneDefaulted(second));

        // Emptying the list under the running engine stands for unplugging: a camera id that can
        // no longer be found counts as changed.
        RoomcoreTesting::setDevices(RtcDeviceSource::Camera, {});
        QVERIFY(engine->isDeviceCameraChanged(QStringLiteral("cam-0")));
    }

    void muteAndCameraReportChanges()
    {
        QVERIFY(RtcEngineManager::instance()->initEngine(0));
        RtcEngineBase *engine = RtcEngineManager::instance()->engine();
        QSignalSpy muted(engine, &RtcEngineBase::sigMicrophoneMuted);
        QSignalSpy camera(engine, &RtcEngineBase::sigCameraSwitched);
        engine->muteLocalAudio(true);
        // Repeats the state already set, so sigMicrophoneMuted must not be emitted again.
        engine->muteLocalAudio(true);
        QCOMPARE(muted.size(), 1);
        QVERIFY(engine->isLocalAudioMuted());
        QVERIFY(engine->openCamera());
        engine->closeCamera();
        QCOMPARE(camera.size(), 2);
        // The signal's argument tells whether the camera is on, so the last of the two signals
        // must carry false.
        QCOMPARE(camera.last().at(0).toBool(), false);
    }

    void recordStreamIsTheLocalMembersReceivedVideo()
    {
        QVERIFY(RtcEngineManager::instance()->initEngine(0));
        RtcEngineBase *engine = RtcEngineManager::instance()->engine();
        // Recorded frames are shown under the local user's id, so it is set before recording
        // starts. The processor for "s1" is there to show that nobody else receives them.
        UserManager::instance()->setUserId(QStringLiteral("t1"));
        const auto received = engine->getUserVideoProcessor(QStringLiteral("t1"));
        const auto other = engine->getUserVideoProcessor(QStringLiteral("s1"));
        // Builds a picture of 4 by 2 pixels at 4 bytes each: 32 bytes in rows of 16. The QImage
        // only wraps frame->data, so fill() writes straight into the frame. The frame is returned
        // so that the caller can change it after delivery.
        const auto deliver = [](rtc::FenzChannelType channel, QRgb colour) {
            auto frame = std::make_shared<rtc::VideoFrame>();
            frame->width = 4;
            frame->height = 2;
            frame->data.resize(4 * 2 * 4);
            QImage(frame->data.data(), 4, 2, 16, QImage::Format_ARGB32).fill(colour);
            DeliverTask::instance()->deliverFrame(channel, frame);
            return frame;
        };

        // Not recording: nothing is sent.
        deliver(rtc::FenzChannelRecord, 0xFF102030);
        QCOMPARE(received->frameCount(), quint64(0));

        engine->startLocalRecord();
        engine->startLocalRecord(); // a second start feeds each frame once
        // Other channels are not the recording.
        deliver(rtc::FenzChannelMain, 0xFF405060);
        QCOMPARE(received->frameCount(), quint64(0));
        auto sent = deliver(rtc::FenzChannelRecord, 0xFF708090);
        QCOMPARE(received->frameCount(), quint64(1));
        // The recording must not reach a processor that belongs to another member.
        QCOMPARE(other->frameCount(), quint64(0));
        // The receiver's picture is its own, whatever becomes of the delivered frame.
        std::fill(sent->data.begin(), sent->data.end(), uint8_t(0));
        {
            // The surrounding braces destroy the buffer before recording is stopped and the next
            // frame is delivered.
            RtcVideoProcessor::AutoLockBuffer buffer = received->getAutoLockBuffer();
            QVERIFY(buffer.image);
            QCOMPARE(buffer.image->size(), QSize(4, 2));
            // The last pixel of the last row has the right colour only if the whole picture was
            // copied with the correct row length. It would read 0 if the receiver shared the
            // memory cleared above.
            QCOMPARE(buffer.image->pixel(3, 1), QRgb(0xFF708090));
        }

        engine->stopLocalRecord();
        // Once recording has stopped, a frame on the record channel must be ignored, so the count
        // stays at 1.
        deliver(rtc::FenzChannelRecord, 0xFFA0B0C0);
        QCOMPARE(received->frameCount(), quint64(1));
    }

    // The record stream delivers on a thread of its own: an engine that goes (or stops
    // recording) while a picture is on its way must not hand it to a recorder gone.
    void recordingEndsWhilePicturesArrive_data()
    {
        QTest::addColumn<bool>("engineGoes");
        QTest::newRow("recording stopped") << false;
        QTest::newRow("engine released") << true;
    }

    void recordingEndsWhilePicturesArrive()
    {
        QFETCH(bool, engineGoes);
        QVERIFY(RtcEngineManager::instance()->initEngine(0));
        RtcEngineBase *engine = RtcEngineManager::instance()->engine();
        UserManager::instance()->setUserId(QStringLiteral("t1"));
        engine->startLocalRecord();
        QVERIFY(engine->isRecordingFileBusy());
        // Both values are shared between the test thread and the stream thread, so they are
        // atomic.
        std::atomic<bool> running { true };
        std::atomic<int> delivered { 0 };
        // Delivers without a pause, so that the end of recording very likely falls in the middle
        // of a delivery. Each round makes a new frame, so no two deliveries share memory.
        std::thread stream([&running, &delivered] {
            while (running) {
                auto frame = std::make_shared<rtc::VideoFrame>();
                frame->width = 4;
                frame->height = 2;
                frame->data.assign(4 * 2 * 4, 0x80);
                DeliverTask::instance()->deliverFrame(rtc::FenzChannelRecord, frame);
                ++delivered;
            }
        });
        // Waits until the stream is well under way before ending the recording.
        QTRY_VERIFY(delivered > 100);
        if (engineGoes)
            RtcEngineManager::instance()->releaseEngine();
        else
            engine->stopLocalRecord();
        // Another 100 deliveries after the end show that the stream thread neither hangs nor
        // crashes when nobody takes its frames any more.
        const int after = delivered;
        QTRY_VERIFY(delivered > after + 100);
        // Must come before join(): the thread leaves its loop only when it sees this flag cleared.
        running = false;
        stream.join();
        // After releaseEngine() the engine pointer is no longer valid, so the file is waited for
        // only where recording was merely stopped.
        if (!engineGoes)
            QVERIFY(engine->finishRecordingFile(10000));
    }
};

// No GUI application is needed, although pictures are drawn: QImage works without one.
QTEST_GUILESS_MAIN(TstRtcEngine)
#include "tst_rtcengine.moc"
