// Messages longer than one frame, on a real broker with the members' real credentials: a
// long pen stroke reaches every other member drawn whole (and a member who joins later
// finds it whole), a message that cannot be cut is kept by its sender, who hears so, and a
// frame over the limit published by hand is dropped by everyone, who stay in the class.
#include "brokertestcase.h"
#include "classbroker.h"
#include "memberprocess.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <memory>

namespace {

// A stroke over one frame's size takes seconds to send and to read whole under the
// sanitizers: as long as its receivers are given to draw it.
constexpr int kLongStrokeMs = 30000;

const QString kTeacher = QStringLiteral("t-1001");
const QString kAda = QStringLiteral("s-2001");
const QString kBen = QStringLiteral("s-2002");

// The frame limit of the sync channel (SyncChannel::kMaxFrameBytes).
constexpr int kFrameLimit = 256 * 1024;

// Longer than one frame: over 300 KiB of record text.  Binary fractions, so every number
// survives the trips through JSON exactly.
QJsonArray longStroke()
{
    QJsonArray points;
    for (int i = 0; i < 24000; ++i)
        points.append(QJsonArray { 100 + (i % 997) * 0.125, 50 + (i / 997) * 0.5 });
    return points;
}

using MemberCommand::chat;

MemberProcess::Match shape(int id)
{
    return [id](const QJsonObject &line) {
        return line.value(QStringLiteral("event")).toString() == QLatin1String("shape")
            && line.value(QStringLiteral("id")).toInt() == id;
    };
}

enum class Sending { TeacherStroke, PenHolderStroke, UncutMessage, RawFrame };

} // namespace

Q_DECLARE_METATYPE(Sending)

class TstBrokerFrames : public BrokerTestCase
{
    Q_OBJECT
private slots:
    void longerThanOneFrame_data()
    {
        QTest::addColumn<Sending>("sending");
        QTest::newRow("the teacher's long stroke") << Sending::TeacherStroke;
        QTest::newRow("a pen holder's long stroke") << Sending::PenHolderStroke;
        QTest::newRow("a chat message over the limit") << Sending::UncutMessage;
        QTest::newRow("a frame over the limit published by hand") << Sending::RawFrame;
    }

    void longerThanOneFrame()
    {
        QFETCH(Sending, sending);
        auto teacher = m_broker->join(kTeacher);
        QVERIFY(teacher);
        auto ada = m_broker->join(kAda);
        QVERIFY(ada);
        const bool stroke
            = sending == Sending::TeacherStroke || sending == Sending::PenHolderStroke;
        MemberProcess *sender = sending == Sending::TeacherStroke ? teacher.get() : ada.get();
        MemberProcess *receiver = sender == teacher.get() ? ada.get() : teacher.get();

        if (stroke) {
            if (sending == Sending::PenHolderStroke) {
                QVERIFY(givePen(*teacher, kAda, *ada));
            }
            const QJsonArray points = longStroke();
            QVERIFY(QJsonDocument(points).toJson(QJsonDocument::Compact).size() > kFrameLimit);
            QVERIFY2(sender->run({ { QStringLiteral("call"), QStringLiteral("stroke") },
                                   { QStringLiteral("id"), 7 },
                                   { QStringLiteral("page"), 0 },
                                   { QStringLiteral("points"), points } },
                                 kLongStrokeMs),
                     qPrintable(sender->log().right(2000)));
            const QJsonObject drawn = receiver->waitFor(shape(7), kLongStrokeMs);
            QVERIFY2(!drawn.isEmpty(), qPrintable(receiver->log().right(2000)));
            QCOMPARE(drawn.value(QStringLiteral("points")).toArray(), points);
            QCOMPARE(receiver->count(shape(7)), 1);
            QCOMPARE(receiver->count(MemberProcess::event(QStringLiteral("dropped"))), 0);

            // A member who comes later finds the stroke whole on the board.
            auto ben = m_broker->join(kBen, kLongStrokeMs);
            QVERIFY(ben);
            QVERIFY(ben->waitForEvent(QStringLiteral("joined")));
            QVERIFY2(!ben->waitFor(shape(7), kLongStrokeMs).isEmpty(),
                     qPrintable(ben->log().right(2000)));
            for (const QJsonObject &line : ben->lines()) {
                if (shape(7)(line))
                    QCOMPARE(line.value(QStringLiteral("points")).toArray(), points);
            }
            return;
        }

        if (sending == Sending::UncutMessage) {
            // Ada's program keeps it and her command hears why.
            QVERIFY(!ada->run(chat(QString(kFrameLimit, QLatin1Char('a')))));
            QVERIFY(ada->log().contains(QStringLiteral("over the limit")));
        } else {
            QByteArray frame = R"({"topic":"chat","type":"text","body":{"text":""}})";
            frame.insert(frame.size() - 3, QByteArray(kFrameLimit, 'a'));
            QCOMPARE(m_broker->publishAs(
                         kAda, QByteArray("class/") + ClassBroker::liveId() + "/from/s-2001/chat",
                         frame),
                     0);
            QVERIFY(!teacher->waitFor(MemberProcess::event(QStringLiteral("dropped"))).isEmpty());
        }
        // Nothing of it reached the teacher, and the class goes on.
        QVERIFY(ada->run(chat(QStringLiteral("after"))));
        QVERIFY(!teacher->waitFor(MemberProcess::chatLine(QStringLiteral("after"))).isEmpty());
        QCOMPARE(
            teacher->count(MemberProcess::message(QStringLiteral("chat"), QStringLiteral("text"))),
            1);
        QCOMPARE(teacher->count(MemberProcess::event(QStringLiteral("dropped"))),
                 sending == Sending::RawFrame ? 1 : 0);
    }
};

QTEST_GUILESS_MAIN(TstBrokerFrames)
#include "tst_brokerframes.moc"
