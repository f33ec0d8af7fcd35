// The controlling program's byte stream: messages back to back, in any split.

#include "app/managers/mastermessagereader.h"

#include <QJsonDocument>
#include <QTest>

namespace {

QStringList events(const QVector<QJsonObject> &messages)
{
    QStringList names;
    for (const QJsonObject &message : messages)
        names.append(message.value(QStringLiteral("event")).toString());
    return names;
}

} // namespace

class TstMasterMessageReader : public QObject
{
    Q_OBJECT
private slots:
    void wholeStream_data();
    void wholeStream();
    void everySplitGivesTheSameMessages();
    void unfinishedValueWaits();
    void oversizedValueIsDroppedAndReadingGoesOn();
};

void TstMasterMessageReader::wholeStream_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("droppedCount");

    QTest::newRow("one object") << QByteArray(R"({"event":"alive","data":{}})")
                                << QStringList { "alive" } << 0;
    QTest::newRow("two objects in one read")
        << QByteArray(R"({"event":"alive","data":{}}{"event":"quit"})")
        << QStringList { "alive", "quit" } << 0;
    QTest::newRow("white space between and around")
        << QByteArray(" \r\n{\"event\":\"alive\"}\n\t{\"event\":\"active\"} ")
        << QStringList { "alive", "active" } << 0;
    QTest::newRow("brackets and quotes inside strings")
        << QByteArray(R"({"event":"quit","data":{"note":"} ] { [ \" \\"}}{"event":"alive"})")
        << QStringList { "quit", "alive" } << 0;
    QTest::newRow("nested data") << QByteArray(R"({"data":{"a":[{"b":{}}]},"event":"active"})")
                                 << QStringList { "active" } << 0;
    QTest::newRow("object without event is still a message")
        << QByteArray(R"({"data":{}})") << QStringList { "" } << 0;
    QTest::newRow("garbage before an object")
        << QByteArray(R"(hello}{"event":"alive"})") << QStringList { "alive" } << 1;
    QTest::newRow("a top-level array is dropped whole")
        << QByteArray(R"([{"event":"quit"}]{"event":"alive"})") << QStringList { "alive" } << 1;
    QTest::newRow("unreadable JSON, then a good message")
        << QByteArray(R"({"event":}{"event":"alive"})") << QStringList { "alive" } << 1;
    QTest::newRow("mismatched bracket, then a good message")
        << QByteArray(R"({"event":"quit"]{"event":"alive"})") << QStringList { "alive" } << 1;
    QTest::newRow("zero byte between messages") << QByteArray(R"({"event":"alive"})")
            + QByteArray(1, '\0') + QByteArray(R"({"event":"quit"})")
                                                << QStringList { "alive", "quit" } << 1;
    QTest::newRow("zero byte inside a message") << QByteArray(R"({"event":"al)")
            + QByteArray(1, '\0') + QByteArray(R"(ive"}{"event":"quit"})")
                                                << QStringList { "quit" } << 2;
}

void TstMasterMessageReader::wholeStream()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, expected);
    QFETCH(int, droppedCount);
    MasterMessageReader reader;
    QStringList dropped;
    QCOMPARE(events(reader.feed(bytes, &dropped)), expected);
    QCOMPARE(dropped.size(), droppedCount);
    QCOMPARE(reader.pendingBytes(), 0);
}

void TstMasterMessageReader::everySplitGivesTheSameMessages()
{
    const QByteArray stream
        = R"({"event":"alive","data":{}}{"event":"quit","data":{"s":"}{\""}}{"event":"active"})";
    const QStringList expected { "alive", "quit", "active" };
    for (int cut = 0; cut <= stream.size(); ++cut) {
        MasterMessageReader reader;
        QStringList dropped;
        QVector<QJsonObject> messages = reader.feed(stream.left(cut), &dropped);
        messages += reader.feed(stream.mid(cut), &dropped);
        QVERIFY2(events(messages) == expected, qPrintable(QStringLiteral("cut at %1").arg(cut)));
        QVERIFY(dropped.isEmpty());
    }
    // and byte by byte
    MasterMessageReader reader;
    QVector<QJsonObject> messages;
    for (char c : stream)
        messages += reader.feed(QByteArray(1, c));
    QCOMPARE(events(messages), expected);
    QCOMPARE(messages.at(1).value("data").toObject().value("s").toString(), QStringLiteral("}{\""));
}

void TstMasterMessageReader::unfinishedValueWaits()
{
    MasterMessageReader reader;
    QVERIFY(reader.feed(R"({"event":"alive","da)").isEmpty());
    QCOMPARE(reader.pendingBytes(), 20);
    QCOMPARE(events(reader.feed(R"(ta":{}})")), QStringList { "alive" });
    QCOMPARE(reader.pendingBytes(), 0);
}

void TstMasterMessageReader::oversizedValueIsDroppedAndReadingGoesOn()
{
    MasterMessageReader reader(64);
    QStringList dropped;
    const QByteArray big = R"({"event":"quit","data":{"pad":")" + QByteArray(100, 'x') + R"("}})";
    QVERIFY(reader.feed(big, &dropped).isEmpty());
    QVERIFY(!dropped.isEmpty());
    QVERIFY(dropped.first().contains(QStringLiteral("longer than 64")));
    QVERIFY(reader.pendingBytes() <= 64);
    // What is left of the big value is dropped as garbage; the next message reads.
    QCOMPARE(events(reader.feed(R"({"event":"alive"})")), QStringList { "alive" });
}

QTEST_APPLESS_MAIN(TstMasterMessageReader)
#include "tst_mastermessagereader.moc"
