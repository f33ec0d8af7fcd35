// Whole numbers from outside JSON, refused before any conversion when out of range.

#include "roomcore/jsonnumber.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <limits>

namespace {

// The value of "n" in a document, as the parsers see it.
QJsonValue parsed(const QByteArray &number)
{
    // The text goes into the document as it stands, so it must be valid JSON. Infinity and NaN
    // cannot be written that way, which is why their rows build a QJsonValue directly.
    return QJsonDocument::fromJson("{\"n\":" + number + "}").object().value(QStringLiteral("n"));
}

} // namespace

// toInt64 checks the value, the bounds and the exact reason; toInt checks the limits of int on
// numbers that come through the parser.
class TstJsonNumber : public QObject
{
    Q_OBJECT
private slots:
    void toInt64_data();
    void toInt64();
    void toInt_data();
    void toInt();
};

void TstJsonNumber::toInt64_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<qint64>("minimum");
    QTest::addColumn<qint64>("maximum");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qint64>("expected");
    QTest::addColumn<QString>("reason");
    const qint64 low = std::numeric_limits<qint64>::min();
    const qint64 high = std::numeric_limits<qint64>::max();
    QTest::newRow("whole number") << parsed("1700000000123") << qint64(0) << high << true
                                  << qint64(1700000000123) << QString();
    QTest::newRow("negative") << parsed("-5") << qint64(-10) << qint64(10) << true << qint64(-5)
                              << QString();
    // The bounds are inclusive: 7 is taken when both minimum and maximum are 7.
    QTest::newRow("at both ends") << parsed("7") << qint64(7) << qint64(7) << true << qint64(7)
                                  << QString();
    // Up to 2^53 a double holds every whole number exactly; the row also pins kMaxExact to that
    // value.
    QTest::newRow("2^53") << parsed("9007199254740992") << qint64(0) << JsonNumber::kMaxExact
                          << true << JsonNumber::kMaxExact << QString();
    // -2^63 is a power of two, so a double holds it exactly and it equals the smallest qint64.
    QTest::newRow("-2^63 fits") << QJsonValue(-9223372036854775808.0) << low << high << true << low
                                << QString();
    QTest::newRow("1e300") << parsed("1e300") << low << high << false << qint64(0)
                           << "out of range";
    QTest::newRow("-1e300") << parsed("-1e300") << low << high << false << qint64(0)
                            << "out of range";
    // One past the largest qint64. That largest value rounds up to 2^63 when turned into a double,
    // so a plain "not greater than the maximum" on doubles would let this through to a conversion
    // that C++ leaves undefined.
    QTest::newRow("2^63") << QJsonValue(9223372036854775808.0) << low << high << false << qint64(0)
                          << "out of range";
    QTest::newRow("infinity") << QJsonValue(std::numeric_limits<double>::infinity()) << low << high
                              << false << qint64(0) << "out of range";
    // NaN makes every ordered comparison false, so a check written as "below minimum or above
    // maximum" would not catch it.
    QTest::newRow("not a number") << QJsonValue(std::numeric_limits<double>::quiet_NaN()) << low
                                  << high << false << qint64(0) << "out of range";
    QTest::newRow("above the maximum")
        << parsed("11") << qint64(0) << qint64(10) << false << qint64(0) << "out of range";
    QTest::newRow("below the minimum")
        << parsed("-1") << qint64(0) << qint64(10) << false << qint64(0) << "out of range";
    QTest::newRow("fraction") << parsed("1.5") << low << high << false << qint64(0)
                              << "not a whole number";
    // Text that spells a number is not converted, nor is true taken as 1.
    QTest::newRow("text") << parsed("\"3\"") << low << high << false << qint64(0) << "not a number";
    QTest::newRow("true") << parsed("true") << low << high << false << qint64(0) << "not a number";
    QTest::newRow("null") << parsed("null") << low << high << false << qint64(0) << "not a number";
    // Undefined is what QJsonObject::value gives for an absent key, so a missing field is refused
    // like any other value that is not a number.
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << low << high << false
                             << qint64(0) << "not a number";
}

void TstJsonNumber::toInt64()
{
    QFETCH(QJsonValue, value);
    QFETCH(qint64, minimum);
    QFETCH(qint64, maximum);
    QFETCH(bool, ok);
    QFETCH(qint64, expected);
    QFETCH(QString, reason);
    // 42 marks the output: a refusal must leave it as it was, while success must overwrite it. On
    // success the reason stays empty.
    qint64 out = 42;
    QString why;
    QCOMPARE(JsonNumber::toInt64(value, minimum, maximum, &out, &why), ok);
    QCOMPARE(out, ok ? expected : qint64(42));
    QCOMPARE(why, reason);
}

// The numbers are kept as text, since toInt() sends them through parsed(). Each limit of int
// stands beside its neighbour one step outside.
void TstJsonNumber::toInt_data()
{
    QTest::addColumn<QByteArray>("number");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("expected");
    QTest::newRow("largest int") << QByteArray("2147483647") << true
                                 << std::numeric_limits<int>::max();
    QTest::newRow("smallest int") << QByteArray("-2147483648") << true
                                  << std::numeric_limits<int>::min();
    QTest::newRow("one past the largest") << QByteArray("2147483648") << false << 0;
    QTest::newRow("one below the smallest") << QByteArray("-2147483649") << false << 0;
    QTest::newRow("1e300") << QByteArray("1e300") << false << 0;
    QTest::newRow("-1e300") << QByteArray("-1e300") << false << 0;
}

void TstJsonNumber::toInt()
{
    QFETCH(QByteArray, number);
    QFETCH(bool, ok);
    QFETCH(int, expected);
    int out = 42;
    QString why;
    QCOMPARE(JsonNumber::toInt(parsed(number), std::numeric_limits<int>::min(),
                               std::numeric_limits<int>::max(), &out, &why),
             ok);
    QCOMPARE(out, ok ? expected : 42);
    // Only whether a reason is given is checked here; its wording is covered by toInt64.
    QCOMPARE(why.isEmpty(), ok);
}

// Nothing here needs an event loop, so no application object is made.
QTEST_APPLESS_MAIN(TstJsonNumber)
#include "tst_jsonnumber.moc"
