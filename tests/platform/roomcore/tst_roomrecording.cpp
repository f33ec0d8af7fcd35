// Roomcore as the program links it (without the test-support library): no observer is told
// of the calls, sent sync messages, usage events and remote-log reports unless one is
// installed, while the calls still do their work.
#include "roomcore/configmanager.h"
#include "roomcore/eventtracting.h"
#include "roomcore/roomobserver.h"
#include "roomcore/stagemanager.h"
#include "roomcore/zrnetworkmanager.h"
#include "stavelog/stavelog.h"
#include "stavelog/stavelogobserver.h"

#include <QFile>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QVector>

namespace {

// Each value selects one branch of the switch in keptOnlyWhileRecording(), so a new value needs a
// branch there and a pair of rows, off and on, in the data table.
enum class Call { Operation, SyncMessage, UsageEvent, Report, RequestWithBody };

// Keeps what it is told, as the tests' journal does.
class KeptCalls : public RoomObserver, public StavelogObserver
{
public:
    struct Entry
    {
        QString className;
        QString operation;
        QVariantList args;
    };

    // Entries are appended in the order of the calls, so entries.first() is the oldest one since
    // the last clear().
    void called(const QString &className, const QString &operation,
                const QVariantList &args) override
    {
        entries.append(Entry { className, operation, args });
    }
    void sent(const SyncMessage &message) override { sentMessages.append(message); }
    void tracked(const EventTracting::Event &event) override { events.append(event); }
    void reported(const Stavelog::Report &report) override { reports.append(report); }

    void clear()
    {
        entries.clear();
        sentMessages.clear();
        events.clear();
        reports.clear();
    }

    QVector<Entry> entries;
    QVector<SyncMessage> sentMessages;
    QVector<EventTracting::Event> events;
    QVector<Stavelog::Report> reports;
};

// The one object lives until the program ends, so a pointer to it that is still installed never
// dangles between tests. Because the tests share it, its lists have to be emptied before each one.
KeptCalls &keptCalls()
{
    static KeptCalls kept;
    return kept;
}

// Installs the same object under both of its base types, or null for both, so the two observers
// are never half switched.
void setRecording(bool on)
{
    RoomObserver::install(on ? &keptCalls() : nullptr);
    StavelogObserver::install(on ? &keptCalls() : nullptr);
}

// Counts newline bytes, so a last line without one is not counted. A file that is missing or
// cannot be opened gives 0, the same as an empty one.
int fileLines(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().count('\n') : 0;
}

} // namespace

// Lets a Call travel through the QVariant-based test table (addColumn and QFETCH). The macro has
// to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Call)

class TstRoomRecording : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this once, before the first init(), so it sees the state before any install()
    // call. Later tests can only see the state after install(nullptr).
    void initTestCase()
    {
        // Nothing installed: a call is told to no one.
        ConfigManager::instance()->setMasterPort(1);
        QVERIFY(keptCalls().entries.isEmpty());
    }

    void init()
    {
        setRecording(false);
        keptCalls().clear();
        // The report rows expect exactly one line in this file, so lines from an earlier row must
        // not remain. If there is no file, remove() just returns false.
        QFile::remove(Stavelog::instance()->journalPath());
    }

    // Runs after a failed test too, so a check that returns early cannot leave the observer
    // installed for the next one.
    void cleanup() { setRecording(false); }

    // The four number columns are the expected lengths of the observer's four lists. In the off
    // rows they are all 0, while the branch still checks that the call did its work.
    void keptOnlyWhileRecording_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<bool>("recording");
        QTest::addColumn<int>("journal");
        QTest::addColumn<int>("sent");
        QTest::addColumn<int>("events");
        QTest::addColumn<int>("reports");

        QTest::newRow("operation, off") << Call::Operation << false << 0 << 0 << 0 << 0;
        QTest::newRow("operation, on") << Call::Operation << true << 1 << 0 << 0 << 0;
        QTest::newRow("sync message, off") << Call::SyncMessage << false << 0 << 0 << 0 << 0;
        // A stage-up is expected in two lists: once as a called operation and once as the message
        // it sends.
        QTest::newRow("sync message, on") << Call::SyncMessage << true << 1 << 1 << 0 << 0;
        QTest::newRow("usage event, off") << Call::UsageEvent << false << 0 << 0 << 0 << 0;
        QTest::newRow("usage event, on") << Call::UsageEvent << true << 0 << 0 << 1 << 0;
        QTest::newRow("report, off") << Call::Report << false << 0 << 0 << 0 << 0;
        QTest::newRow("report, on") << Call::Report << true << 0 << 0 << 0 << 1;
        QTest::newRow("request body, off") << Call::RequestWithBody << false << 0 << 0 << 0 << 0;
        QTest::newRow("request body, on") << Call::RequestWithBody << true << 1 << 0 << 0 << 0;
    }

    void keptOnlyWhileRecording()
    {
        QFETCH(Call, call);
        QFETCH(bool, recording);
        QFETCH(int, journal);
        QFETCH(int, sent);
        QFETCH(int, events);
        QFETCH(int, reports);
        setRecording(recording);

        // Each call still does what the program relies on.
        switch (call) {
        case Call::Operation:
            ConfigManager::instance()->setMasterPort(4321);
            QCOMPARE(ConfigManager::instance()->masterPort(), 4321);
            break;
        case Call::SyncMessage: {
            // The spy has to exist before the call. wait() counts only signals that arrive while
            // it runs, so the row also requires that the echo comes from the event loop and not
            // from inside userStageUp().
            QSignalSpy up(StageManager::instance(), &StageManager::stageUp);
            StageManager::instance()->userStageUp(QStringLiteral("s1"), QRect(0, 0, 400, 300), 1);
            QVERIFY(up.wait(5000)); // the echo through the loopback
            StageManager::instance()->resetState();
            break;
        }
        case Call::UsageEvent:
            // Qt Test compares the whole text, including the trailing space, and fails the test if
            // the message never comes. The off row thus proves that the event is still logged with
            // no observer.
            QTest::ignoreMessage(QtInfoMsg, "event LiveEnter ");
            EventTracting::sendClientcommonEvent(QStringLiteral("LiveEnter"), QString());
            break;
        case Call::Report:
            Stavelog::instance()->report("click_button", "{\"button_name\":\"x\"}");
            QCOMPARE(fileLines(Stavelog::instance()->journalPath()), 1);
            break;
        case Call::RequestWithBody: {
            bool answered = false;
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^request failed:"));
            // The request is meant to fail: the row expects the warning announced above and also
            // that the callback runs without a successful reply.
            ZRNetworkManager::instance()->post(QNetworkRequest(QUrl("http://127.0.0.1:1/api/x")),
                                               QByteArrayLiteral("{\"answer\":42}"),
                                               [&answered](QNetworkReply *) { answered = true; });
            QTRY_VERIFY_WITH_TIMEOUT(answered, 10000);
            break;
        }
        }

        QCOMPARE(keptCalls().entries.size(), journal);
        QCOMPARE(keptCalls().sentMessages.size(), sent);
        QCOMPARE(keptCalls().events.size(), events);
        QCOMPARE(keptCalls().reports.size(), reports);
        // The size check above has already returned if the list were empty, so first() has an
        // entry here. The body is the second argument; value(1) would give an invalid QVariant for
        // a shorter list, which fails the comparison instead of reading out of bounds.
        if (call == Call::RequestWithBody && recording) {
            const KeptCalls::Entry entry = keptCalls().entries.first();
            QCOMPARE(entry.args.value(1).toByteArray(), QByteArrayLiteral("{\"answer\":42}"));
        }
    }

    // Only the first of the 101 calls falls in the recording period, so one entry must remain, and
    // it must be that call.
    void turningRecordingOffKeepsNothingNew()
    {
        setRecording(true);
        ConfigManager::instance()->setMasterPort(1);
        setRecording(false);
        for (int i = 0; i < 100; ++i)
            ConfigManager::instance()->setMasterPort(i);
        QCOMPARE(keptCalls().entries.size(), 1);
        QCOMPARE(keptCalls().entries.first().className, QStringLiteral("ConfigManager"));
        QCOMPARE(keptCalls().entries.first().operation, QStringLiteral("setMasterPort"));
    }

    // An observer that goes away while installed is no longer told (and not called
    // after its end).
    void observerGoneIsToldNothing()
    {
        // Allocated on the heap so that it can be destroyed in mid-test while still installed.
        // There is no install(nullptr) before the delete, as the calls after it must cope with the
        // observer's end by themselves.
        auto *observer = new KeptCalls;
        RoomObserver::install(observer);
        StavelogObserver::install(observer);
        ConfigManager::instance()->setMasterPort(2);
        Stavelog::instance()->report("e", "{}");
        QCOMPARE(observer->entries.size(), 1);
        QCOMPARE(observer->reports.size(), 1);
        delete observer;
        ConfigManager::instance()->setMasterPort(3);
        Stavelog::instance()->report("e", "{}");
        QCOMPARE(ConfigManager::instance()->masterPort(), 3);
    }
};

// Runs the tests under a QCoreApplication, which gives the waits an event loop without a GUI. The
// moc include after it is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TstRoomRecording)
#include "tst_roomrecording.moc"
