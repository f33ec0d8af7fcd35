// A manager's operation reaches the installed call observer with its arguments as they were
// given; with no observer installed, as in the program, nothing is made for it: no argument
// is turned into a value, and an argument given as a function is never run.

#include "roomcore/roommanagerbase.h"
#include "roomcore/roomobserver.h"

#include <QRect>
#include <QTest>
#include <QVector>

#include <functional>

namespace {

int made = 0;

// An argument that counts how often it is made into the observer's value.
struct Counted
{
    int value = 0;
    operator QVariant() const
    {
        ++made;
        return value;
    }
};

class Probe : public RoomManagerBase
{
    Q_OBJECT
public:
    using RoomManagerBase::journal;
};

struct Call
{
    QString className;
    QString operation;
    QVariantList args;
};

class KeptCalls : public RoomObserver
{
public:
    void called(const QString &className, const QString &operation,
                const QVariantList &args) override
    {
        calls.append({ className, operation, args });
    }
    void sent(const SyncMessage &) override { }
    void tracked(const EventTracting::Event &) override { }

    QVector<Call> calls;
};

using ProbeCall = std::function<void(const Probe &)>;

} // namespace

Q_DECLARE_METATYPE(ProbeCall)

class TstCallObserver : public QObject
{
    Q_OBJECT
private slots:
    // So that two lists of such values compare by their contents.
    void initTestCase() { QMetaType::registerEqualsComparator<QVector<qint64>>(); }
    void init() { made = 0; }
    void cleanup() { RoomObserver::install(nullptr); }

    void nothingIsMadeWithoutAnObserver()
    {
        Probe probe;
        const auto call = [&probe] {
            probe.journal("op", Counted { 1 }, [] {
                ++made;
                return 2;
            });
        };
        call();
        QCOMPARE(made, 0);

        KeptCalls kept;
        RoomObserver::install(&kept);
        call();
        QCOMPARE(made, 2);
        QCOMPARE(kept.calls.size(), 1);
        QCOMPARE(kept.calls.first().className, QStringLiteral("Probe"));
        QCOMPARE(kept.calls.first().operation, QStringLiteral("op"));
        QCOMPARE(kept.calls.first().args, (QVariantList { 1, 2 }));

        RoomObserver::install(nullptr);
        call();
        QCOMPARE(made, 2);
    }

    // The observer gets each argument as a QVariant of the type it was given as, one
    // value per argument.
    void observerGetsTheArgumentsAsGiven_data()
    {
        QTest::addColumn<ProbeCall>("call");
        QTest::addColumn<QVariantList>("expected");
        QTest::newRow("none") << ProbeCall([](const Probe &p) { p.journal("op"); })
                              << QVariantList {};
        QTest::newRow("numbers and flags")
            << ProbeCall([](const Probe &p) { p.journal("op", 3, qint64(1) << 40, true, 0.5); })
            << QVariantList { 3, qint64(1) << 40, true, 0.5 };
        QTest::newRow("texts") << ProbeCall([](const Probe &p) {
            p.journal("op", QStringLiteral("a"), "b");
        }) << QVariantList { QStringLiteral("a"), QStringLiteral("b") };
        QTest::newRow("rectangle")
            << ProbeCall([](const Probe &p) { p.journal("op", QRect(1, 2, 3, 4)); })
            << QVariantList { QRect(1, 2, 3, 4) };
        QTest::newRow("a type QVariant holds by fromValue") << ProbeCall([](const Probe &p) {
            p.journal("op", QVector<qint64> { 1, 2 });
        }) << QVariantList { QVariant::fromValue(QVector<qint64> { 1, 2 }) };
        QTest::newRow("made by a function") << ProbeCall([](const Probe &p) {
            p.journal("op", [] { return QStringLiteral("made"); });
        }) << QVariantList { QStringLiteral("made") };
        QTest::newRow("a list as one argument") << ProbeCall([](const Probe &p) {
            p.journal("op", [] { return QVariant(QVariantList { 1, 2 }); });
        }) << QVariantList { QVariant(QVariantList { 1, 2 }) };
    }

    void observerGetsTheArgumentsAsGiven()
    {
        QFETCH(ProbeCall, call);
        QFETCH(QVariantList, expected);
        KeptCalls kept;
        RoomObserver::install(&kept);
        Probe probe;
        call(probe);
        QCOMPARE(kept.calls.size(), 1);
        const QVariantList args = kept.calls.first().args;
        QCOMPARE(args, expected);
        for (int i = 0; i < args.size(); ++i)
            QCOMPARE(args.at(i).userType(), expected.at(i).userType());
    }
};

QTEST_GUILESS_MAIN(TstCallObserver)
#include "tst_callobserver.moc"
