// The device check before a class, driven as the user does from its start page to the
// class on the synthetic devices of the local engine: the result goes to the class server
// (a local HTTP server here), the devices that passed are remembered, and the next start
// of the program on the same machine goes by that record.

#include "sessionfixture.h"
#include "http/localhttpserver.h"
#include "Dialogs/SettingDialog/checkdevicestepdialog.h"
#include "support/devicecheck/devicechecktesting.h"
#include "roomcore/localsetting.h"
#include "roomcore/roomcoretesting.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

// Each case starts with no record of an earlier check, walks the wizard on synthetic devices and
// then looks at what was uploaded, what was stored, or what a second start does. The HTTP server
// is shared by all cases, so its list of requests is compared by growth and not by total.
class TstDeviceCheckRecord : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(m_server.start()); }
    // Runs before each case, data rows included, so no row sees the record another one left.
    void init()
    {
        m_session.reset();
        m_server.serve(QStringLiteral("/app/common/detect"), R"({"code":200})");
        // A user who never checked the devices on this machine.
        QFile::remove(LocalSetting::filePath());
        // The settings object is a singleton that outlives a case, so removing the file is not
        // enough: the values in memory must go too. The file goes first, so the reset cannot find
        // the old record on disk.
        LocalSetting::instance()->resetState();
    }
    void cleanup()
    {
        ClassroomManagerTesting::resetSession();
        SessionFixture::closeTopLevels();
    }

    void theWholeCheckIsUploadedAndRemembered();
    void nextStartGoesByTheRecord_data();
    void nextStartGoesByTheRecord();
    void nextStartAfterADeviceWentAway();

private:
    // A run with the devices option that shows the wizard; the user answers every step
    // ("yes"; the microphone hears the engine's voice) and joins from the result page.
    void runJoiningFromTheCheck(int devices);
    QList<LocalHttpServer::Request> uploads() const;
    SessionFixture m_session;
    LocalHttpServer m_server;
};

// Keeps the order in which the requests came, so last() on the result is the newest upload.
QList<LocalHttpServer::Request> TstDeviceCheckRecord::uploads() const
{
    QList<LocalHttpServer::Request> found;
    for (const LocalHttpServer::Request &request : m_server.received()) {
        if (request.path == QLatin1String("/app/common/detect"))
            found.append(request);
    }
    return found;
}

// A failed QVERIFY returns from this helper alone and not from the test that called it. Callers
// therefore ask QTest::currentTestFailed() before they go on.
void TstDeviceCheckRecord::runJoiningFromTheCheck(int devices)
{
    SessionOptions options;
    options.devices = devices;
    m_session.configure(options);
    m_session.start();
    QVERIFY(
        QTest::qWaitFor([] { return SessionFixture::topLevel<CheckDeviceStepDialog>(); }, 30000));
    auto *wizard = SessionFixture::topLevel<CheckDeviceStepDialog>();
    QVERIFY(QTest::qWaitFor([wizard] { return wizard->isVisible(); }));
    // Times are in milliseconds. Short ones keep the run quick while the microphone step still has
    // time to hear the voice.
    DeviceCheckTimings timings;
    timings.answerMs = 20;
    timings.microphoneTestMs = 800;
    timings.microphoneSettleMs = 150;
    timings.louderAfterMs = 300;
    DeviceCheckTesting::setTimings(*wizard, timings);
    // The class server of this run answers here; the room came from the local one.
    const QString host = DataCenter::instance()->getConfigModel()->host;
    // The host is switched after the wizard has come up, because the room had to be loaded from
    // the original host first. It is put back once the upload has arrived, before the class is
    // joined.
    DataCenter::instance()->getConfigModel()->host = m_server.url(QString());
    // Taken before the check starts, so the later comparison proves that this run added exactly
    // one upload.
    const int uploadsBefore = uploads().size();

    wizard->findChild<QPushButton *>(QStringLiteral("btn_start_check"))->click();
    auto *steps = wizard->findChild<QStackedWidget *>(QStringLiteral("stack_devices"));
    // Steps 0 and 2 are answered with the yes button. Step 1, the microphone, needs no click: it
    // passes on the engine's voice, and the wait for index 2 covers it.
    for (int kind : { 0, 2 }) {
        QTRY_COMPARE_WITH_TIMEOUT(steps->currentIndex(), kind, 15000);
        QWidget *page = steps->currentWidget();
        // The button may appear some time after its page does, so the click waits until it is
        // visible.
        QTRY_VERIFY(page->findChild<QPushButton *>(QStringLiteral("btn_yes"))->isVisible());
        page->findChild<QPushButton *>(QStringLiteral("btn_yes"))->click();
    }
    QTRY_COMPARE(wizard->currentStep(), 2);
    QCOMPARE(wizard->findChild<QStackedWidget *>(QStringLiteral("stack_result"))->currentIndex(),
             0);
    // The request arrives asynchronously. Restoring the host before this point could send the
    // result to the wrong server.
    QTRY_COMPARE(uploads().size(), uploadsBefore + 1);
    DataCenter::instance()->getConfigModel()->host = host;

    wizard->findChild<QPushButton *>(QStringLiteral("btn_join_class"))->click();
    QVERIFY(SessionFixture::waitClassShown());
}

void TstDeviceCheckRecord::theWholeCheckIsUploadedAndRemembered()
{
    // Pins the server's clock so that the stored check time can be compared exactly at the end.
    RoomcoreTesting::setServerTime(1700000000000);
    runJoiningFromTheCheck(0);
    if (QTest::currentTestFailed())
        return;

    const LocalHttpServer::Request upload = uploads().last();
    QCOMPARE(upload.method, QByteArray("POST"));
    QCOMPARE(upload.headers.value("content-type"), QByteArray("application/json"));
    const QJsonObject body = QJsonDocument::fromJson(upload.body).object();
    QCOMPARE(body.value("success").toBool(), true);
    const QJsonObject devices = body.value("detail").toObject().value("devices").toObject();
    // The device name is passed as the failure message, which tells which of the three was not
    // reported as passed.
    for (const char *kind : { "speaker", "microphone", "camera" })
        QVERIFY2(devices.value(QLatin1String(kind)).toBool(), kind);
    QCOMPARE(devices.value("cameraId").toString(),
             RoomcoreTesting::devices(RtcDeviceSource::Camera).first().id);
    QCOMPARE(devices.value("cameraName").toString(),
             RoomcoreTesting::devices(RtcDeviceSource::Camera).first().name);
    QCOMPARE(devices.value("microphoneName").toString(),
             RoomcoreTesting::devices(RtcDeviceSource::Microphone).first().name);
    QCOMPARE(devices.value("speakerName").toString(),
             RoomcoreTesting::devices(RtcDeviceSource::Speaker).first().name);
    const QJsonObject system = body.value("detail").toObject().value("systemInfo").toObject();
    // Processor and memory depend on the machine running the test, so they are checked for being
    // filled in and not for a value.
    QVERIFY(!system.value("cpu").toString().isEmpty());
    QVERIFY(!system.value("memory").toString().isEmpty());

    // The local record holds device ids, while the upload was compared by name for the microphone
    // and speaker.
    const LocalSetting *settings = LocalSetting::instance();
    QCOMPARE(settings->getLastCamera(),
             RoomcoreTesting::devices(RtcDeviceSource::Camera).first().id);
    QCOMPARE(settings->getLastMicrophone(),
             RoomcoreTesting::devices(RtcDeviceSource::Microphone).first().id);
    QCOMPARE(settings->getLastSpeaker(),
             RoomcoreTesting::devices(RtcDeviceSource::Speaker).first().id);
    for (int kind : { 0, 1, 2 })
        QVERIFY(settings->isDevicePassed(kind));
    QCOMPARE(settings->getLastDeviceCheckTime(), qint64(1700000000000));
}

void TstDeviceCheckRecord::nextStartGoesByTheRecord_data()
{
    // Both numbers are values of the devices option, one for each start. A row sets at most one of
    // wizardAgain and exits; with neither set, the second start must reach the class.
    QTest::addColumn<int>("firstDevices");
    QTest::addColumn<int>("nextDevices");
    QTest::addColumn<bool>("wizardAgain");
    QTest::addColumn<bool>("exits");
    QTest::newRow("class after a class: straight in") << 0 << 0 << false << false;
    QTest::newRow("class after a check-only run: straight in") << 2 << 0 << false << false;
    QTest::newRow("check when needed after a check: nothing to do") << 0 << 1 << false << true;
    QTest::newRow("check always: the wizard again") << 0 << 2 << true << false;
}

void TstDeviceCheckRecord::nextStartGoesByTheRecord()
{
    QFETCH(int, firstDevices);
    QFETCH(int, nextDevices);
    QFETCH(bool, wizardAgain);
    QFETCH(bool, exits);
    runJoiningFromTheCheck(firstDevices);
    if (QTest::currentTestFailed())
        return;

    // The settings are left alone here, so the second start finds the record written by the first.
    m_session.restart();
    SessionOptions options;
    options.devices = nextDevices;
    m_session.configure(options);
    m_session.start();
    if (exits) {
        QVERIFY(QTest::qWaitFor([&] { return !m_session.exits.isEmpty(); }));
        // Exactly one exit, with code 0: having nothing to check is a normal end and not an error.
        QCOMPARE(m_session.exits, QVector<int> { 0 });
        QVERIFY(!SessionFixture::topLevel<CheckDeviceStepDialog>());
        return;
    }
    if (wizardAgain) {
        QVERIFY(QTest::qWaitFor([] { return SessionFixture::topLevel<CheckDeviceStepDialog>(); },
                                30000));
        return;
    }
    // Waiting for the class first gives the check of the wizard its meaning: the start has run
    // through and no wizard is open.
    QVERIFY(SessionFixture::waitClassShown());
    QVERIFY(!SessionFixture::topLevel<CheckDeviceStepDialog>());
    QVERIFY(m_session.exits.isEmpty());
}

// The record itself is good, since the whole check has just passed. What differs at the second
// start is the device list, and that alone must bring the wizard back.
void TstDeviceCheckRecord::nextStartAfterADeviceWentAway()
{
    runJoiningFromTheCheck(0);
    if (QTest::currentTestFailed())
        return;

    // The device list is replaced after the restart and before start(), so the new session sees
    // the other camera from the beginning.
    m_session.restart();
    // The camera of the last check is no longer plugged in.
    RoomcoreTesting::setDevices(
        RtcDeviceSource::Camera,
        { { QStringLiteral("Another Camera"), QStringLiteral("cam-9"), {}, {} } });
    SessionOptions options;
    m_session.configure(options);
    m_session.start();
    QVERIFY(
        QTest::qWaitFor([] { return SessionFixture::topLevel<CheckDeviceStepDialog>(); }, 30000));
}

// The wizard and the classroom are widgets, so this test needs an application object and an event
// loop.
QTEST_MAIN(TstDeviceCheckRecord)
#include "tst_devicecheckrecord.moc"
