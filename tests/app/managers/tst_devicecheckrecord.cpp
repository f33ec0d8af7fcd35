// A device check the user joined from is remembered: the next start of the program on the
// same machine goes by it.

#include "sessionfixture.h"
#include "Dialogs/SettingDialog/checkdevicestepdialog.h"
#include "roomcore/localsetting.h"
#include "roomcore/roomcoretesting.h"

#include <QPushButton>
#include <QTest>

class TstDeviceCheckRecord : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_session.reset();
        // A user who never checked the devices on this machine.
        QFile::remove(LocalSetting::filePath());
        LocalSetting::instance()->resetState();
    }
    void cleanup()
    {
        ClassroomManagerTesting::resetSession();
        SessionFixture::closeTopLevels();
    }

    void joinRecordsThePassedCheck();
    void nextStartGoesByTheRecord_data();
    void nextStartGoesByTheRecord();
    void nextStartAfterADeviceWentAway();

private:
    // A run with the devices option that shows the wizard; the user joins from it.
    void runJoiningFromTheCheck(int devices);
    SessionFixture m_session;
};

void TstDeviceCheckRecord::runJoiningFromTheCheck(int devices)
{
    SessionOptions options;
    options.devices = devices;
    m_session.configure(options);
    m_session.start();
    QVERIFY(
        QTest::qWaitFor([] { return SessionFixture::topLevel<CheckDeviceStepDialog>(); }, 30000));
    SessionFixture::topLevel<CheckDeviceStepDialog>()
        ->findChild<QPushButton *>(QStringLiteral("btn_join"))
        ->click();
    QVERIFY(SessionFixture::waitClassShown());
}

void TstDeviceCheckRecord::joinRecordsThePassedCheck()
{
    RoomcoreTesting::setServerTime(1700000000000);
    runJoiningFromTheCheck(0);
    if (QTest::currentTestFailed())
        return;

    const LocalSetting *settings = LocalSetting::instance();
    QCOMPARE(settings->getLastCamera(),
             RoomcoreTesting::devices(RtcDeviceSource::Camera).first().name);
    QCOMPARE(settings->getLastMicrophone(),
             RoomcoreTesting::devices(RtcDeviceSource::Microphone).first().name);
    QCOMPARE(settings->getLastSpeaker(),
             RoomcoreTesting::devices(RtcDeviceSource::Speaker).first().name);
    for (int kind : { 0, 1, 2 })
        QVERIFY(settings->isDevicePassed(kind));
    QCOMPARE(settings->getLastDeviceCheckTime(), qint64(1700000000000));
}

void TstDeviceCheckRecord::nextStartGoesByTheRecord_data()
{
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

    m_session.restart();
    SessionOptions options;
    options.devices = nextDevices;
    m_session.configure(options);
    m_session.start();
    if (exits) {
        QVERIFY(QTest::qWaitFor([&] { return !m_session.exits.isEmpty(); }));
        QCOMPARE(m_session.exits, QVector<int> { 0 });
        QVERIFY(!SessionFixture::topLevel<CheckDeviceStepDialog>());
        return;
    }
    if (wizardAgain) {
        QVERIFY(QTest::qWaitFor([] { return SessionFixture::topLevel<CheckDeviceStepDialog>(); },
                                30000));
        return;
    }
    QVERIFY(SessionFixture::waitClassShown());
    QVERIFY(!SessionFixture::topLevel<CheckDeviceStepDialog>());
    QVERIFY(m_session.exits.isEmpty());
}

void TstDeviceCheckRecord::nextStartAfterADeviceWentAway()
{
    runJoiningFromTheCheck(0);
    if (QTest::currentTestFailed())
        return;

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

QTEST_MAIN(TstDeviceCheckRecord)
#include "tst_devicecheckrecord.moc"
