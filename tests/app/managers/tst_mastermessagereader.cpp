// The controlling program's byte stream: messages back to back, in any split.

#include "app/managers/mastermessagereader.h"

#include <QJsonDocument>
#include <QTest>

namespace {

// A message without an event gives an empty string and not a gap, so the list has one entry per
// message and its length can be compared too.
QStringList events(const QVector<QJsonObject> &messages)
{
    QStringList names;
    for (const QJsonObject &message : messages)
        names.append(message.value(QStringLiteral("event")).toString());
    return names;
}

// Whether the reader holds an unfinished value: asked of a copy, which drops what it holds
// and says so.
bool holdsAValue(MasterMessageReader reader)
{
    QStringList dropped;
    reader.dropPending(QStringLiteral("probe"), &dropped);
    return !dropped.isEmpty();
}

} // namespace

// The reader turns bytes into JSON objects and keeps unfinished ones between calls to feed(). The
// cases cover clean streams, splits, and values that are dropped for being malformed or too long.
// The rule behind the latter is that a message nested in a dropped value must not be obeyed, even
// if it looks complete.
class TstMasterMessageReader : public QObject
{
    Q_OBJECT
private slots:
    void wholeStream_data();
    void wholeStream();
    void everySplitGivesTheSameMessages();
    void unfinishedValueWaits();
    void oversizedValueIsDroppedAndReadingGoesOn();
    void nothingInsideADroppedValueIsRead_data();
    void nothingInsideADroppedValueIsRead();
    void aValueThatNeverEndsIsGivenUp();
    void afterGivingUpOnlyAReadStartingAMessageIsRead();
    void droppedPendingValueIsSkippedToItsEnd();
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
    // The brackets inside the string must not count. The escaped quote does not end the string,
    // and the escaped backslash leaves the quote after it free to do so.
    QTest::newRow("brackets and quotes inside strings")
        << QByteArray(R"({"event":"quit","data":{"note":"} ] { [ \" \\"}}{"event":"alive"})")
        << QStringList { "quit", "alive" } << 0;
    QTest::newRow("nested data") << QByteArray(R"({"data":{"a":[{"b":{}}]},"event":"active"})")
                                 << QStringList { "active" } << 0;
    // The reader does not judge content: the object comes out and its event reads as an empty
    // string.
    QTest::newRow("object without event is still a message")
        << QByteArray(R"({"data":{}})") << QStringList { "" } << 0;
    // The six bytes before the object, stray bracket included, are reported as one drop.
    QTest::newRow("garbage before an object")
        << QByteArray(R"(hello}{"event":"alive"})") << QStringList { "alive" } << 1;
    QTest::newRow("a top-level array is dropped whole")
        << QByteArray(R"([{"event":"quit"}]{"event":"alive"})") << QStringList { "alive" } << 1;
    // The brackets balance, so the end of the value is found, but its content does not parse. It
    // is dropped and reading goes on right behind it.
    QTest::newRow("unreadable JSON, then a good message")
        << QByteArray(R"({"event":}{"event":"alive"})") << QStringList { "alive" } << 1;
    // The wrong closer still closes a level: the brace opens level 1 and the square bracket takes
    // it back to 0, so the next message starts directly after it.
    QTest::newRow("mismatched bracket, then a good message")
        << QByteArray(R"({"event":"quit"]{"event":"alive"})") << QStringList { "alive" } << 1;
    QTest::newRow("zero byte between messages") << QByteArray(R"({"event":"alive"})")
            + QByteArray(1, '\0') + QByteArray(R"({"event":"quit"})")
                                                << QStringList { "alive", "quit" } << 1;
    // The zero byte spoils the message around it, and both halves count as one drop. Between two
    // messages, as in the row above, neither neighbour is lost.
    QTest::newRow("zero byte inside a message") << QByteArray(R"({"event":"al)")
            + QByteArray(1, '\0') + QByteArray(R"(ive"}{"event":"quit"})")
                                                << QStringList { "quit" } << 1;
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
    QVERIFY(!holdsAValue(reader));
}

void TstMasterMessageReader::everySplitGivesTheSameMessages()
{
    // The string holds brackets and an escaped quote, so some cuts fall inside the string and one
    // falls between the backslash and its quote.
    const QByteArray stream
        = R"({"event":"alive","data":{}}{"event":"quit","data":{"s":"}{\""}}{"event":"active"})";
    const QStringList expected { "alive", "quit", "active" };
    // Cuts at 0 and at the full size are included, so an empty read before or after the data must
    // change nothing.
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
    // Shows that the escape came through intact when the backslash and the quote arrived in
    // separate reads.
    QCOMPARE(messages.at(1).value("data").toObject().value("s").toString(), QStringLiteral("}{\""));
}

void TstMasterMessageReader::unfinishedValueWaits()
{
    MasterMessageReader reader;
    // The cut falls in the middle of a key. Nothing may come out yet, though the event is already
    // readable.
    QVERIFY(reader.feed(R"({"event":"alive","da)").isEmpty());
    QVERIFY(holdsAValue(reader));
    QCOMPARE(events(reader.feed(R"(ta":{}})")), QStringList { "alive" });
    QVERIFY(!holdsAValue(reader));
}

void TstMasterMessageReader::oversizedValueIsDroppedAndReadingGoesOn()
{
    MasterMessageReader reader(64);
    QStringList dropped;
    // The value is 31 + 100 + 3 = 134 bytes long, more than twice the cap of 64.
    const QByteArray big = R"({"event":"quit","data":{"pad":")" + QByteArray(100, 'x') + R"("}})";
    QVERIFY(reader.feed(big, &dropped).isEmpty());
    QVERIFY(!dropped.isEmpty());
    QVERIFY(dropped.first().contains(QStringLiteral("longer than 64")));
    QVERIFY(!holdsAValue(reader)); // none of the big value is kept
    // What is left of the big value is dropped as garbage; the next message reads.
    QCOMPARE(events(reader.feed(R"({"event":"alive"})")), QStringList { "alive" });
}

// With a cap of 64 bytes: each value below is dropped before its end and carries a
// message further in that must never come out, with a good message after it.
void TstMasterMessageReader::nothingInsideADroppedValueIsRead_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray alive = R"({"event":"alive"})";
    // The value is 28 + 40 + 28 = 96 bytes long, so the cap is passed inside the padding. The
    // remaining 32 bytes are few enough to be skipped to the real end, nested quit included.
    QTest::newRow("quit nested in an oversized message") << R"({"event":"x","data":{"pad":")"
            + QByteArray(40, 'x') + R"(","inner":{"event":"quit"}}})" + alive;
    QTest::newRow("quit in a string of an oversized message")
        << R"({"data":{"pad":")" + QByteArray(50, 'x') + R"({\"event\":\"quit\"}"}})" + alive;
    // The value is dropped inside a string two levels down. Skipping must carry on from that
    // state, or the next quote would be taken for an opening one.
    QTest::newRow("quit nested after a zero byte")
        << R"({"data":{"s":"a)" + QByteArray(1, '\0') + R"(b"},"x":{"event":"quit"}})" + alive;
    QTest::newRow("quit nested after a zero byte between members")
        << R"({"data":{},)" + QByteArray(1, '\0') + R"("x":{"event":"quit"}})" + alive;
    // Levels run 1, 2 at the square bracket, 1 at the wrong closer, 2 in the nested object, then 1
    // and 0. The good message begins where 0 is reached.
    QTest::newRow("quit nested after a mismatched bracket")
        << R"({"data":[1},"x":{"event":"quit"}})" + alive;
    QTest::newRow("closers inside strings of a dropped value")
        << R"({"a":[},"s":"}]}]","q":{"event":"quit"}})" + alive;
}

void TstMasterMessageReader::nothingInsideADroppedValueIsRead()
{
    QFETCH(QByteArray, bytes);
    const QStringList expected { "alive" };
    MasterMessageReader whole(64);
    QStringList dropped;
    QCOMPARE(events(whole.feed(bytes, &dropped)), expected);
    // One bad value gives one report, however much of it is skipped.
    QCOMPARE(dropped.size(), 1);

    // The same bytes in single-byte reads: the skipping state must last from one call to the next.
    MasterMessageReader byteByByte(64);
    QVector<QJsonObject> messages;
    for (char c : bytes)
        messages += byteByByte.feed(QByteArray(1, c));
    QCOMPARE(events(messages), expected);
}

// A message cut short by its sender, then one heartbeat per read: the cut message's
// string never closes, so every heartbeat lands inside it until the reader gives up.
void TstMasterMessageReader::aValueThatNeverEndsIsGivenUp()
{
    MasterMessageReader reader(64);
    QStringList dropped;
    QVERIFY(reader.feed(R"({"event":"alive","data":{"note":"cut)", &dropped).isEmpty());
    // Each heartbeat has four quotes, so it closes and reopens the cut string twice and both of
    // its braces fall inside the string. The level therefore does not get back to 0.
    const QByteArray heartbeat = R"({"event":"alive"})";
    int reads = 0;
    QVector<QJsonObject> messages;
    // The limit of 100 ends the loop if the reader does not recover; the comparison below then
    // fails instead of hanging.
    while (messages.isEmpty() && reads < 100) {
        messages = reader.feed(heartbeat, &dropped);
        ++reads;
    }
    QCOMPARE(events(messages), QStringList { "alive" });
    // The cut value holds one cap, skipping it another; past that the next read counts.
    QVERIFY2(reads <= (2 * 64) / heartbeat.size() + 2, qPrintable(QString::number(reads)));
    QCOMPARE(dropped.size(), 2);
    QVERIFY(dropped.at(0).contains(QStringLiteral("longer than 64")));
    QVERIFY(dropped.at(1).contains(QStringLiteral("waiting for the start of a message")));
    // After recovering, the reader is back to normal and takes several messages from one read.
    QCOMPARE(events(reader.feed(heartbeat + heartbeat)), (QStringList { "alive", "alive" }));
}

void TstMasterMessageReader::afterGivingUpOnlyAReadStartingAMessageIsRead()
{
    MasterMessageReader reader(64);
    // Too long to skip to its end: what follows in the same read is not read, though the
    // value would have ended before the nested quit.
    const QByteArray longValue
        = R"({"data":")" + QByteArray(200, 'x') + R"(","q":{"event":"quit"}})";
    QVERIFY(reader.feed(longValue + R"({"event":"alive"})").isEmpty());
    // After giving up, a read counts if a message starts it. This one starts with another
    // character, so the complete message behind it is ignored as well.
    QVERIFY(reader.feed(R"(x{"event":"alive"})").isEmpty());
    QVERIFY(reader.feed(R"("}{"event":"quit"})").isEmpty());
    // White space before the opening brace is allowed. Once a read has been accepted, the messages
    // after the first are read too.
    QCOMPARE(events(reader.feed(" \r\n{\"event\":\"active\"}{\"event\":\"alive\"}")),
             (QStringList { "active", "alive" }));
}

void TstMasterMessageReader::droppedPendingValueIsSkippedToItsEnd()
{
    MasterMessageReader reader;
    QVERIFY(reader.feed(R"({"event":"qu)").isEmpty());
    QStringList dropped;
    reader.dropPending(QStringLiteral("after quit"), &dropped);
    // The reason passed in is reported as it stands.
    QCOMPARE(dropped, QStringList { "after quit" });
    QVERIFY(!holdsAValue(reader));
    // The rest of the dropped value is skipped up to its own end, nested message included, and the
    // message behind it is read.
    QCOMPARE(events(reader.feed(R"(it","x":{"event":"alive"}}{"event":"active"})")),
             QStringList { "active" });
    // Nothing pending: nothing dropped.
    reader.dropPending(QStringLiteral("again"), &dropped);
    QCOMPARE(dropped.size(), 1);
}

QTEST_APPLESS_MAIN(TstMasterMessageReader)
#include "tst_mastermessagereader.moc"
