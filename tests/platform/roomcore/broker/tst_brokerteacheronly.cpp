// What only the teacher may send, on a real broker: a student who publishes such a kind
// with his own credential, below his own id, moves nobody; the teacher's word is followed;
// what students legitimately send still reaches the others.  One broker and one class for
// the whole program: the teacher and two students (roomcore-member), Ben the hostile one
// publishing raw frames with his real credential.
#include "brokertestcase.h"
#include "classbroker.h"
#include "memberprocess.h"

#include <QJsonDocument>
#include <QTest>

#include <memory>

namespace {

// Runs the teacher and Ada as member processes, while Ben appears only as frames published under
// his id. The slots share one class and depend on their order: the first puts the teacher's deck
// in place, the next ones publish Ben's frames row by row, and the last starts a late joiner who
// must end up with the first slot's deck. What a member made of a frame is read from its event
// lines and from the "slides" part of its dump.
const QString kTeacher = QStringLiteral("t-1001");
const QString kAda = QStringLiteral("s-2001");
const QString kBen = QStringLiteral("s-2002");

// The sender is fixed to Ben, the same id that benTopic() puts in the path, so a refusal cannot
// come from a mismatch between the two.
QByteArray frame(const QString &topic, const QString &type, const QJsonObject &body)
{
    const QJsonObject object { { QStringLiteral("topic"), topic },
                               { QStringLiteral("type"), type },
                               { QStringLiteral("sender"), kBen },
                               { QStringLiteral("time"), 1 },
                               { QStringLiteral("body"), body } };
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The broker topic of Ben's frame: below his own id ("from"), or the teacher's way.
QByteArray benTopic(const QString &way, const QString &topic, const QString &stateKey)
{
    // With way "from", topic "ppt" and key "deck" the path is class/<liveId>/from/s-2002/ppt/deck;
    // way "teacher" changes only the third level.
    QByteArray path = QByteArray("class/") + ClassBroker::liveId() + '/' + way.toUtf8() + '/'
        + kBen.toUtf8() + '/' + topic.toUtf8();
    // An empty key adds no slash, because in MQTT a trailing slash makes a different topic with an
    // empty last level. A key may hold a slash itself: "s-2002/camera" adds two levels.
    if (!stateKey.isEmpty())
        path += '/' + stateKey.toUtf8();
    return path;
}

// Used both ways: a count of 0 shows that a member did not pass the frame on, a hit shows that it
// did. The body is not compared, so a row is recognised by its topic and type.
MemberProcess::Match fromBen(const QString &topic, const QString &type)
{
    return [topic, type](const QJsonObject &line) {
        return line.value(QStringLiteral("topic")).toString() == topic
            && line.value(QStringLiteral("type")).toString() == type
            && line.value(QStringLiteral("sender")).toString() == kBen;
    };
}

// The channel's refusal of that kind from Ben.
MemberProcess::Match refusedFromBen(const QString &topic, const QString &type)
{
    // The whole reason is compared, so this wording has to equal the member program's text to the
    // letter. For topic "ppt" and type "deck" it reads: "ppt/deck" from s-2002 refused: only the
    // teacher may send it.
    const QString said = QStringLiteral("\"%1/%2\" from %3 refused: only the teacher may send it")
                             .arg(topic, type, kBen);
    return [said](const QJsonObject &line) {
        return line.value(QStringLiteral("event")).toString() == QLatin1String("dropped")
            && line.value(QStringLiteral("reason")).toString() == said;
    };
}

// Builds a member command as one flat object: the arguments with the name beside them under
// "call". The name is inserted last and so wins over a "call" among the arguments.
QJsonObject call(const QString &name, const QJsonObject &arguments)
{
    QJsonObject command = arguments;
    command.insert(QStringLiteral("call"), name);
    return command;
}

// Where the member's deck of the topic stands, as text so that a difference shows.
QString deckOf(MemberProcess &member, const QString &topic)
{
    // A topic without an entry under "slides" yields "{}", so the before and after comparison also
    // works for topics that have no deck. QJsonObject keeps its keys sorted, so equal decks give
    // equal text.
    const QJsonObject deck
        = member.dump().value(QStringLiteral("slides")).toObject().value(topic).toObject();
    return QString::fromUtf8(QJsonDocument(deck).toJson(QJsonDocument::Compact));
}

} // namespace

class TstBrokerTeacherOnly : public BrokerTestCase
{
    Q_OBJECT
public:
    // One broker serves all slots, so initTestCase() starts it; the deck and the retained frames
    // of one slot are still there for the next.
    TstBrokerTeacherOnly()
        : BrokerTestCase(ClassBroker::Link::Plain, BrokerFor::AllFunctions)
    { }

private:
    std::unique_ptr<MemberProcess> m_teacher;
    std::unique_ptr<MemberProcess> m_ada;

private slots:
    void initTestCase()
    {
        startBroker();
        // Without a broker there is nothing to join, and join() would be called through an empty
        // pointer.
        if (!m_broker)
            return;
        m_teacher = m_broker->join(kTeacher);
        QVERIFY(m_teacher);
        m_ada = m_broker->join(kAda);
        QVERIFY(m_ada);
    }

    void cleanupTestCase()
    {
        // The members go before the broker, so neither is left running against a broker that has
        // already ended.
        m_ada.reset();
        m_teacher.reset();
        m_broker.reset();
    }

    // Also prepares later slots: the deck with resourceId 7, page 3 and step 2 is the one that
    // Ben's frames must leave alone and that studentsDeckLeavesTheTeachersStanding() looks for.
    void teachersDeckIsFollowed()
    {
        const QString url = QStringLiteral("https://slides.class.example/deck/7/");
        QVERIFY(m_teacher->run(
            call(QStringLiteral("deck"),
                 { { QStringLiteral("url"), url }, { QStringLiteral("resourceId"), 7 } })));
        QVERIFY(m_teacher->run(call(QStringLiteral("slide"), { { QStringLiteral("page"), 3 } })));
        QVERIFY(m_teacher->run(call(QStringLiteral("step"), { { QStringLiteral("step"), 2 } })));
        // The step is the last of the three commands, so the deck is read only once Ada has
        // reported it; reading earlier could find the deck still without its page or step.
        QVERIFY(
            !m_ada->waitFor(MemberProcess::message(QStringLiteral("ppt"), QStringLiteral("step")))
                 .isEmpty());
        // The whole deck is compared, so a field too many fails the test just as a wrong value
        // does.
        const QJsonObject expected { { QStringLiteral("url"), url },
                                     { QStringLiteral("resourceId"), 7 },
                                     { QStringLiteral("page"), 3 },
                                     { QStringLiteral("step"), 2 } };
        QCOMPARE(deckOf(*m_ada, QStringLiteral("ppt")),
                 QString::fromUtf8(QJsonDocument(expected).toJson(QJsonDocument::Compact)));
    }

    // The stateKey column decides two things: the last levels of the broker topic, and whether the
    // frame is retained. Rows with an empty key, such as the two "clear" kinds, are events and
    // leave nothing behind on the broker.
    void studentCannotSendTheTeachersKinds_data()
    {
        QTest::addColumn<QString>("topic");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("stateKey");
        QTest::addColumn<QJsonObject>("body");

        // Both values differ from the teacher's deck, so a member that took over either of them
        // would show it in deckOf().
        const QJsonObject hostileDeck { { QStringLiteral("url"),
                                          QStringLiteral("file:///etc/passwd") },
                                        { QStringLiteral("resourceId"), 666 } };
        QTest::newRow("slide deck") << "ppt"
                                    << "deck"
                                    << "deck" << hostileDeck;
        QTest::newRow("slide page") << "ppt"
                                    << "page"
                                    << "page" << QJsonObject { { "page", 40 } };
        QTest::newRow("slide step") << "ppt"
                                    << "step"
                                    << "step" << QJsonObject { { "step", 9 }, { "jump", true } };
        QTest::newRow("cloud deck") << "cloudppt"
                                    << "deck"
                                    << "deck" << hostileDeck;
        QTest::newRow("cloud page") << "cloudppt"
                                    << "page"
                                    << "page" << QJsonObject { { "page", 40 } };
        QTest::newRow("cloud step") << "cloudppt"
                                    << "step"
                                    << "step" << QJsonObject { { "step", 9 } };
        QTest::newRow("board cursor")
            << "board"
            << "cursor"
            << "cursor"
            << QJsonObject { { "name", "pen" }, { "visible", true }, { "x", 1 }, { "y", 1 } };
        QTest::newRow("board cleared") << "board"
                                       << "clear"
                                       << "" << QJsonObject { { "page", -1 } };
        QTest::newRow("slides cleared") << "ppt"
                                        << "clear"
                                        << "" << QJsonObject { { "page", -1 } };
        // The key repeats three values of the body, joined by dots: liveId 10001, resourceId 7 and
        // pageIndex 3 give "10001.7.3".
        QTest::newRow("slide drawing stored")
            << "tiku"
            << "slide"
            << "10001.7.3"
            << QJsonObject {
                   { "liveId", "10001" }, { "resourceId", 7 }, { "pageIndex", 3 }, { "data", "[]" }
               };
        QTest::newRow("stage") << "stage"
                               << "up" << kBen
                               << QJsonObject { { "userId", kBen }, { "w", 320 }, { "h", 240 } };
        QTest::newRow("class over") << "roomstatus"
                                    << "over"
                                    << "over" << QJsonObject {};
    }

    // Publishes each frame twice. Below "from" the broker accepts it with 0 and the members must
    // refuse it; on the "teacher" path the broker itself must answer 135.
    void studentCannotSendTheTeachersKinds()
    {
        QFETCH(QString, topic);
        QFETCH(QString, type);
        QFETCH(QString, stateKey);
        QFETCH(QJsonObject, body);
        // Taken anew for each row, before the publish, so the comparison below shows the effect of
        // this row's frame alone.
        const QString deckBefore = deckOf(*m_ada, topic);

        // The broker takes it, and keeps what is state as Ben's own client would: it is
        // his own topic.  The members do not take it.
        const auto retain = stateKey.isEmpty() ? ClassBroker::Retain::No : ClassBroker::Retain::Yes;
        // Retained frames outlast their row: the "ppt/deck" one is what the late joiner of the
        // last slot receives.
        QCOMPARE(m_broker->publishAs(kBen, benTopic(QStringLiteral("from"), topic, stateKey),
                                     frame(topic, type, body), QByteArray(), retain),
                 0);
        // The wait comes before the count on purpose. The refusal proves that the frame reached
        // this member, so a count of 0 then means it was turned away and not that it is still on
        // its way.
        for (MemberProcess *member : { m_ada.get(), m_teacher.get() }) {
            QVERIFY2(!member->waitFor(refusedFromBen(topic, type)).isEmpty(),
                     qPrintable(member->userId()));
            QCOMPARE(member->count(fromBen(topic, type)), 0);
        }
        QCOMPARE(deckOf(*m_ada, topic), deckBefore);

        // The teacher's way stays shut to him.
        QCOMPARE(m_broker->publishAs(kBen, benTopic(QStringLiteral("teacher"), topic, stateKey),
                                     frame(topic, type, body)),
                 135);
    }

    // The counterpart of the refused kinds: a rule that shut out too much would fail here. No two
    // rows share a topic and type, which fromBen() needs to tell them apart.
    void studentsOwnKindsStillReachTheOthers_data()
    {
        QTest::addColumn<QString>("topic");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("stateKey");
        QTest::addColumn<QJsonObject>("body");
        // The key need not equal the type: the type is "up", while the path ends in handup/hand.
        QTest::newRow("hand up") << "handup"
                                 << "up"
                                 << "hand" << QJsonObject {};
        QTest::newRow("chat") << "chat"
                              << "message"
                              << "" << QJsonObject { { "text", "may I ask?" } };
        QTest::newRow("answer") << "answersheet"
                                << "answer"
                                << "answer" << QJsonObject { { "answer", "B" } };
        QTest::newRow("seat asked") << "goon"
                                    << "ask"
                                    << "" << QJsonObject { { "userId", kBen } };
        QTest::newRow("log uploaded") << "uploadlog"
                                      << "result"
                                      << "" << QJsonObject { { "ok", true } };
        // The key has two levels, so the path ends in member/s-2002/camera.
        QTest::newRow("own camera")
            << "member"
            << "device" << kBen + "/camera" << QJsonObject { { "userId", kBen }, { "camera", 0 } };
    }

    void studentsOwnKindsStillReachTheOthers()
    {
        QFETCH(QString, topic);
        QFETCH(QString, type);
        QFETCH(QString, stateKey);
        QFETCH(QJsonObject, body);
        QCOMPARE(m_broker->publishAs(kBen, benTopic(QStringLiteral("from"), topic, stateKey),
                                     frame(topic, type, body)),
                 0);
        // Each frame must reach the teacher and Ada alike, and the failure message names the
        // member that missed it.
        for (MemberProcess *member : { m_ada.get(), m_teacher.get() })
            QVERIFY2(!member->waitFor(fromBen(topic, type)).isEmpty(),
                     qPrintable(member->userId()));
    }

    // Relies on two earlier slots: the teacher's deck from teachersDeckIsFollowed(), and Ben's
    // retained deck from the "slide deck" row. Run alone, it stops at the resourceId check.
    void studentsDeckLeavesTheTeachersStanding()
    {
        const QString before = deckOf(*m_ada, QStringLiteral("ppt"));
        // Keeps the final comparison from passing on nothing: without a deck both sides would be
        // "{}" and equal.
        QVERIFY(before.contains(QLatin1String("\"resourceId\":7")));
        // A later joiner finds the teacher's deck, not the deck Ben stored.
        auto late = std::make_unique<MemberProcess>(m_broker->url(), QStringLiteral("s-2003"), 0);
        QVERIFY(late->start());
        // The refusal shows that Ben's stored deck was delivered to the newcomer too, so the match
        // below is not owed to its absence.
        QVERIFY(!late->waitFor(refusedFromBen(QStringLiteral("ppt"), QStringLiteral("deck")))
                     .isEmpty());
        // Ada's deck is the measure: the newcomer must hold the same url, resourceId, page and
        // step, though it joined after the teacher had sent them.
        QCOMPARE(deckOf(*late, QStringLiteral("ppt")), before);
    }
};

QTEST_GUILESS_MAIN(TstBrokerTeacherOnly)
#include "tst_brokerteacheronly.moc"
