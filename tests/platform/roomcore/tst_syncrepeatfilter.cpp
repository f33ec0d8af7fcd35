// Repeats are applied once; the sessions a sender names are remembered only as its latest
// few, so a sender inventing sessions cannot grow the filter.

#include "roomcore/syncrepeatfilter.h"

#include <QFile>
#include <QTest>
#include <QUuid>

namespace {

struct Offer
{
    QString sender;
    QString session;
    qint64 seq = 0;
    bool isNew = true;
};

// VmRSS of this process in KiB, 0 when unknown.
qint64 residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

QString session(int i)
{
    return QStringLiteral("run-%1").arg(i);
}

// AddressSanitizer keeps what is freed in quarantine (256 MiB): the memory a program
// holds says nothing of what it keeps alive.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMemoryTells = false;
#else
constexpr bool kMemoryTells = true;
#endif

} // namespace

Q_DECLARE_METATYPE(QVector<Offer>)

class TstSyncRepeatFilter : public QObject
{
    Q_OBJECT
private slots:
    void tellsRepeats_data();
    void tellsRepeats();
    void aFloodOfSessionNamesStaysSmall();
};

void TstSyncRepeatFilter::tellsRepeats_data()
{
    QTest::addColumn<QVector<Offer>>("offers");
    const int most = SyncRepeatFilter::kMaxSessions;

    QTest::newRow("a repeat") << QVector<Offer> { { "a", "r1", 1, true }, { "a", "r1", 1, false } };
    QTest::newRow("late but within the window") << QVector<Offer> { { "a", "r1", 5, true },
                                                                    { "a", "r1", 3, true },
                                                                    { "a", "r1", 3, false } };
    QTest::newRow("older than the window")
        << QVector<Offer> { { "a", "r1", SyncRepeatFilter::kWindow + 10, true },
                            { "a", "r1", 5, false } };
    QTest::newRow("no session always passes")
        << QVector<Offer> { { "a", "", 1, true }, { "a", "", 1, true } };
    QTest::newRow("the same numbers from two senders")
        << QVector<Offer> { { "a", "r1", 1, true }, { "b", "r1", 1, true } };

    // A sender's sessions beyond the most remembered: the one heard from longest ago is
    // forgotten, so its messages count as new again; the others' repeats are still told.
    QVector<Offer> beyond;
    for (int i = 0; i <= most; ++i)
        beyond.append({ "a", session(i), 1, true });
    beyond.append({ "a", session(most), 1, false });
    beyond.append({ "a", session(1), 1, false });
    beyond.append({ "a", session(0), 1, true });
    QTest::newRow("the oldest session leaves") << beyond;

    // A session in use stays while newer ones come and go.
    QVector<Offer> busy { { "a", session(0), 1, true } };
    for (int i = 1; i <= 3 * most; ++i) {
        busy.append({ "a", session(i), 1, true });
        busy.append({ "a", session(0), i + 1, true });
    }
    busy.append({ "a", session(0), 2, false });
    QTest::newRow("a session in use stays") << busy;

    // The sessions are counted per sender: another sender's do not push them out.
    QVector<Offer> others { { "a", session(0), 1, true } };
    for (int i = 0; i < 3 * most; ++i)
        others.append({ "b", session(i), 1, true });
    others.append({ "a", session(0), 1, false });
    QTest::newRow("per sender") << others;
}

void TstSyncRepeatFilter::tellsRepeats()
{
    QFETCH(QVector<Offer>, offers);
    SyncRepeatFilter filter;
    for (int i = 0; i < offers.size(); ++i) {
        const Offer &offer = offers.at(i);
        QVERIFY2(filter.isNew(offer.sender, offer.session, offer.seq) == offer.isNew,
                 qPrintable(QStringLiteral("offer %1: %2 %3 %4")
                                .arg(i)
                                .arg(offer.sender, offer.session)
                                .arg(offer.seq)));
    }
}

// 400,000 frames, each naming a new session: once a filter kept one entry for each, some
// 200 MiB.
void TstSyncRepeatFilter::aFloodOfSessionNamesStaysSmall()
{
    SyncRepeatFilter filter;
    const qint64 before = residentKiB();
    if (before == 0)
        QSKIP("no /proc/self/status");
    for (int i = 0; i < 400000; ++i)
        QVERIFY(filter.isNew(QStringLiteral("s1"), QUuid::createUuid().toString(), 1));
    const qint64 grownKiB = residentKiB() - before;
    QVERIFY2(!kMemoryTells || grownKiB < 16 * 1024,
             qPrintable(QStringLiteral("grew by %1 KiB").arg(grownKiB)));
    // The latest sessions are still known.
    QVERIFY(filter.isNew(QStringLiteral("s1"), QStringLiteral("last"), 1));
    QVERIFY(!filter.isNew(QStringLiteral("s1"), QStringLiteral("last"), 1));
}

QTEST_APPLESS_MAIN(TstSyncRepeatFilter)
#include "tst_syncrepeatfilter.moc"
