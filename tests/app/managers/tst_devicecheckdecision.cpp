// Whether the devices are checked before the class, and what the session does then.

#include "app/managers/devicecheckdecision.h"

#include <QTest>

namespace {

// A fixed instant in milliseconds stands in for the clock, so the ages computed below are exact
// and the rows give the same result on each run.
constexpr qint64 kNow = 1700000000000;

// A user who passed the check an hour ago with the same, default devices.
DeviceCheckFacts settled()
{
    DeviceCheckFacts facts;
    facts.lastCamera = QStringLiteral("Integrated Camera");
    facts.lastMicrophone = QStringLiteral("Built-in Microphone");
    facts.lastSpeaker = QStringLiteral("Built-in Speakers");
    facts.cameraPassed = facts.microphonePassed = facts.speakerPassed = true;
    facts.cameraChanged = facts.microphoneChanged = facts.speakerChanged = false;
    facts.nowMs = kNow;
    // 3600000 ms is one hour, well under the age limit, so in the rows that keep this value the
    // age cannot be what asks for a check.
    facts.lastCheckMs = kNow - 3600000;
    facts.microphoneDefaulted = facts.speakerDefaulted = true;
    return facts;
}

} // namespace

// QTest keeps column values by their meta type, so both types must be declared before addColumn
// and QFETCH can use them.
Q_DECLARE_METATYPE(DeviceCheckFacts)
Q_DECLARE_METATYPE(DeviceCheckOutcome)

class TstDeviceCheckDecision : public QObject
{
    Q_OBJECT
private slots:
    void checkNeeded_data();
    void checkNeeded();
    void outcome_data();
    void outcome();
};

void TstDeviceCheckDecision::checkNeeded_data()
{
    QTest::addColumn<DeviceCheckFacts>("facts");
    QTest::addColumn<bool>("needed");

    DeviceCheckFacts f = settled();
    QTest::newRow("settled") << f << false;

    // Each row starts again from the settled facts, so exactly one fact differs and a wrong result
    // points at that fact.
    f = settled();
    f.lastCamera.clear();
    QTest::newRow("no camera chosen yet") << f << true;
    f = settled();
    f.lastMicrophone.clear();
    QTest::newRow("no microphone chosen yet") << f << true;
    f = settled();
    f.lastSpeaker.clear();
    QTest::newRow("no speaker chosen yet") << f << true;

    f = settled();
    f.cameraPassed = false;
    QTest::newRow("camera not passed") << f << true;
    f = settled();
    f.microphonePassed = false;
    QTest::newRow("microphone not passed") << f << true;
    f = settled();
    f.speakerPassed = false;
    QTest::newRow("speaker not passed") << f << true;

    f = settled();
    f.cameraChanged = true;
    QTest::newRow("camera changed") << f << true;
    f = settled();
    f.microphoneChanged = true;
    QTest::newRow("microphone changed") << f << true;
    f = settled();
    f.speakerChanged = true;
    QTest::newRow("speaker changed") << f << true;

    f = settled();
    // The age is now exactly the limit. With both microphone and speaker on the default device,
    // even that age asks for no check.
    f.lastCheckMs = kNow - kDeviceCheckMaxAgeMs;
    QTest::newRow("a day old, default devices") << f << false;
    // From here on f is carried from row to row instead of being reset, so the order of these
    // lines matters. The age stays at the limit while the defaults change.
    f.microphoneDefaulted = false;
    QTest::newRow("a day old, microphone not the default") << f << true;
    // The microphone goes back to the default so that the next row tests the speaker alone.
    f.microphoneDefaulted = true;
    f.speakerDefaulted = false;
    QTest::newRow("a day old, speaker not the default") << f << true;
    // One millisecond younger than the limit, with the speaker still not the default: no check.
    // The row above, at the full limit, does need one, so the limit itself already counts as too
    // old.
    f.lastCheckMs = kNow - kDeviceCheckMaxAgeMs + 1;
    QTest::newRow("just under a day, speaker not the default") << f << false;
    // The age comes out negative here, minus five times the limit, and must not be taken for an
    // old check.
    f.lastCheckMs = kNow + 5 * kDeviceCheckMaxAgeMs;
    QTest::newRow("check in the future counts as recent") << f << false;
    // Zero means no check was recorded. The age is then the whole of kNow, far past the limit, and
    // the speaker is still not the default.
    f.lastCheckMs = 0;
    QTest::newRow("never checked, speaker not the default") << f << true;
}

void TstDeviceCheckDecision::checkNeeded()
{
    QFETCH(DeviceCheckFacts, facts);
    QFETCH(bool, needed);
    QCOMPARE(isDeviceCheckNeeded(facts), needed);
}

void TstDeviceCheckDecision::outcome_data()
{
    // The devices option is a plain number: 0 goes on to the class, 1 checks when needed and 2
    // checks in any case.
    QTest::addColumn<int>("devices");
    QTest::addColumn<bool>("needed");
    QTest::addColumn<DeviceCheckOutcome>("outcome");
    QTest::newRow("class, nothing to check") << 0 << false << DeviceCheckOutcome::EnterClass;
    QTest::newRow("class, check needed") << 0 << true << DeviceCheckOutcome::CheckDevices;
    // With nothing to check, option 1 ends the program, whereas option 0 enters the class.
    QTest::newRow("check when needed, nothing to check") << 1 << false << DeviceCheckOutcome::Exit;
    QTest::newRow("check when needed, needed") << 1 << true << DeviceCheckOutcome::CheckDevices;
    // Option 2 gives the same outcome for both values of needed.
    QTest::newRow("check always, nothing to check")
        << 2 << false << DeviceCheckOutcome::CheckDevices;
    QTest::newRow("check always, needed") << 2 << true << DeviceCheckOutcome::CheckDevices;
}

void TstDeviceCheckDecision::outcome()
{
    QFETCH(int, devices);
    QFETCH(bool, needed);
    QFETCH(DeviceCheckOutcome, outcome);
    QCOMPARE(decideDeviceCheck(devices, needed), outcome);
}

QTEST_APPLESS_MAIN(TstDeviceCheckDecision)
#include "tst_devicecheckdecision.moc"
