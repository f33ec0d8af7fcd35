// Who may speak on a drawable page: clears, the teacher's cursor and the slides' stored
// drawing come from the teacher alone; drawing records from the teacher, or from a student
// holding a pen and then only for the shapes numbered with that student's pen index.
#include "roomcore/canvasprotocolbuilder.h"
#include "roomcore/datacenter.h"
#include "roomcore/ppttiku.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/studentboardmanager.h"
#include "roomcore/studentpptmanager.h"
#include "roomcore/syncchannel.h"
#include "roomcore/usermanager.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

namespace {

const QString kTeacher = QStringLiteral("t-1");
const QString kPenHolder = QStringLiteral("s-2"); // holds pen index 2
const QString kNoPen = QStringLiteral("s-3");
// The ids used as a pen's own leave that pen's index when divided by the block size of 100 set in
// init(): 202 and 402 leave 2, 303 leaves 3. This one leaves 0, which is neither student's index.
const int kTeacherShape = 300;

// A topic other than "ppt" gives the board's manager. Both come back as the common base, so one
// test body can run for the board and for the slides.
ICanvasManager *managerOf(const QString &topic)
{
    if (topic == QLatin1String("ppt"))
        return StudentPPTManager::instance();
    return StudentBoardManager::instance();
}

// The text of a two-point stroke on page 0 of resource 17, as it travels in a message's "record".
// The tests send the same stroke under "pen", "shape" and "change", so the message type and not
// the record makes the difference between those rows.
QString recordText(int id, bool erase)
{
    CanvasPenProtocol stroke(false, id, Qt::blue, { PointData(10, 10, 4), PointData(50, 40, 4) },
                             CanvasProtocolBase::Pen);
    // With the mark set, the record erases the shape of this id instead of drawing it.
    stroke.mark = erase;
    IndexCanvasProtocolAlt where;
    where.pageIndex = 0;
    where.resourceId = 17;
    return QString::fromStdString(CanvasProtocolBuilder::toString(stroke, where));
}

// The drawing the manager keeps for whoever joins, as its ids.
QList<int> keptIds(ICanvasManager *manager)
{
    QList<int> ids;
    // Connected before syncBoard() is called, since the answer comes through this signal and not
    // as a return value.
    QMetaObject::Connection handed = QObject::connect(
        manager, &ICanvasManager::onRestoreCanvasData, [&ids](const StringMap &records) {
            // The record text is the value of each entry. One that does not parse gives a null
            // pointer and adds no id.
            for (const auto &entry : records) {
                IndexCanvasProtocolAlt page;
                if (const CanvasProtocolPtr record
                    = CanvasProtocolBuilder::parseCanvasProtocol(entry.second, &page))
                    ids.append(record->id);
            }
        });
    manager->syncBoard();
    // Delivers the queued calls of this manager at once, without running an event loop. Without it
    // the list would be returned before the answer had come, and would look empty.
    QCoreApplication::sendPostedEvents(manager, QEvent::MetaCall); // the answer
    // The manager outlives this call, while the handler refers to the local ids. Left connected,
    // it would write to a dead list at the next answer.
    QObject::disconnect(handed);
    return ids;
}

} // namespace

// Each test plays messages in as if a member had sent them, then looks at two things: which
// signals the manager gives, and what keptIds() says it keeps. Most checks follow the message
// directly, so they rely on messages being handled during the receiving call.
class TestBoardSenders : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each data row, so rows do not see each other's shapes or pens. The order
    // matters: the room is emptied first, and the teacher's id, the block size and the board's
    // manager are in place before the pen is given.
    void init()
    {
        RoomcoreTesting::resetRoom();
        UserManager::instance()->setRole(0);
        // The local member is none of the senders used below, so what they send is always another
        // member's.
        UserManager::instance()->setUserId(QStringLiteral("s-1"));
        UserManager::instance()->setTeacherId(kTeacher);
        auto model = std::make_shared<ClassroomModel>();
        model->shapeIdBlockSize = 100;
        DataCenter::instance()->setClassroomModel(model);
        StudentBoardManager::instance();
        PPTTiku::instance(); // listens from the start, as in the program
        RoomcoreTesting::receiveFromMember(
            kTeacher, QStringLiteral("board"), QStringLiteral("penauth"),
            { { "userId", kPenHolder }, { "authorised", true }, { "index", 2 } });
        // Checked here so that a pen that was not given shows as a failed setup, not as a wrong
        // refusal in some later row.
        QCOMPARE(StudentBoardManager::instance()->penIndex(kPenHolder), 2);
    }

    // Here "taken" says whether the record is to be handed on. The ids carry the rule: 202 and 402
    // belong to pen 2, 203 and 403 to pen 3.
    void drawingRecordNeedsTheRight_data()
    {
        QTest::addColumn<QString>("topic");
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("erase");
        QTest::addColumn<bool>("taken");
        const QString board = QStringLiteral("board");
        const QString pen = QStringLiteral("pen");
        const QString shape = QStringLiteral("shape");
        const QString change = QStringLiteral("change");
        QTest::newRow("teacher's points") << board << kTeacher << pen << 400 << false << true;
        QTest::newRow("teacher changes a student's shape")
            << board << kTeacher << change << 202 << false << true;
        // An erasure travels as a "shape" message whose record has the erase mark.
        QTest::newRow("teacher erases a student's shape")
            << board << kTeacher << shape << 202 << true << true;
        QTest::newRow("no pen, points") << board << kNoPen << pen << 203 << false << false;
        QTest::newRow("no pen, shape") << board << kNoPen << shape << 203 << false << false;
        QTest::newRow("no pen, erases the teacher's shape")
            << board << kNoPen << shape << kTeacherShape << true << false;
        QTest::newRow("pen holder, own points")
            << board << kPenHolder << pen << 202 << false << true;
        QTest::newRow("pen holder, own shape")
            << board << kPenHolder << shape << 202 << false << true;
        QTest::newRow("pen holder, own shape changed")
            << board << kPenHolder << change << 202 << false << true;
        QTest::newRow("pen holder, own shape erased")
            << board << kPenHolder << shape << 202 << true << true;
        QTest::newRow("pen holder changes the teacher's shape")
            << board << kPenHolder << change << kTeacherShape << false << false;
        QTest::newRow("pen holder erases the teacher's shape")
            << board << kPenHolder << shape << kTeacherShape << true << false;
        // Holding a pen is not enough: 203 leaves 3 and her index is 2.
        QTest::newRow("pen holder erases another student's shape")
            << board << kPenHolder << shape << 203 << true << false;
        // The pen was given on the "board" topic, yet it counts on the slides as well.
        QTest::newRow("slides, pen holder's own shape")
            << QStringLiteral("ppt") << kPenHolder << shape << 402 << false << true;
        QTest::newRow("slides, no pen")
            << QStringLiteral("ppt") << kNoPen << shape << 403 << false << false;
        QTest::newRow("slides, pen holder erases the teacher's shape")
            << QStringLiteral("ppt") << kPenHolder << shape << kTeacherShape << true << false;
    }

    void drawingRecordNeedsTheRight()
    {
        QFETCH(QString, topic);
        QFETCH(QString, sender);
        QFETCH(QString, type);
        QFETCH(int, id);
        QFETCH(bool, erase);
        QFETCH(bool, taken);
        ICanvasManager *manager = managerOf(topic);
        // Gives the changes and erasures something to act on, and a refused record something it
        // could wrongly alter.
        RoomcoreTesting::receiveFromMember(kTeacher, topic, QStringLiteral("shape"),
                                           { { "record", recordText(kTeacherShape, false) } });
        const QList<int> before = keptIds(manager);
        QCOMPARE(before, QList<int> { kTeacherShape });
        // Counted from here on, so the teacher's first shape is not included. Three signals share
        // the counter because the type of record decides which one is given, and a record handed
        // on twice would fail too.
        int handedOn = 0;
        const auto count = [&handedOn]() {
            ++handedOn;
        };
        connect(manager, &ICanvasManager::onAddPenData, this, count);
        connect(manager, &ICanvasManager::onAddShapeData, this, count);
        connect(manager, &ICanvasManager::onHandleShapeData, this, count);

        RoomcoreTesting::receiveFromMember(sender, topic, type,
                                           { { "record", recordText(id, erase) } });

        // The manager lives on after the test, but the counter is local, so the connections have
        // to go before it does.
        disconnect(manager, nullptr, this, nullptr);
        // For a refused record the kept drawing must also be unchanged. For a taken one it depends
        // on the type, so the signal alone is checked.
        QCOMPARE(handedOn, taken ? 1 : 0);
        if (!taken)
            QCOMPARE(keptIds(manager), before);
    }

    // What a member finds as it joins comes topic by topic: a student's shapes may come
    // before the teacher's word on her pen.  They wait for it, and are taken with it.
    void shapeBeforeThePenWaitsForIt_data()
    {
        QTest::addColumn<QString>("topic");
        QTest::newRow("board") << QStringLiteral("board");
        QTest::newRow("slides") << QStringLiteral("ppt");
    }

    void shapeBeforeThePenWaitsForIt()
    {
        QFETCH(QString, topic);
        ICanvasManager *manager = managerOf(topic);
        QSignalSpy handed(manager, &ICanvasManager::onAddShapeData);
        RoomcoreTesting::receiveFromMember(kNoPen, topic, QStringLiteral("shape"),
                                           { { "record", recordText(303, false) } });
        // While it waits, the shape is neither announced nor given to those who join.
        QCOMPARE(handed.count(), 0);
        QCOMPARE(keptIds(manager), QList<int>());
        // Another student's pen lets nothing of hers through.
        RoomcoreTesting::receiveFromMember(
            kTeacher, QStringLiteral("board"), QStringLiteral("penauth"),
            { { "userId", QStringLiteral("s-4") }, { "authorised", true }, { "index", 4 } });
        QCOMPARE(handed.count(), 0);

        RoomcoreTesting::receiveFromMember(
            kTeacher, QStringLiteral("board"), QStringLiteral("penauth"),
            { { "userId", kNoPen }, { "authorised", true }, { "index", 3 } });

        // The word on her own pen releases the shape by itself; she does not send it again. Id 303
        // fits the index 3 she is given.
        QCOMPARE(handed.count(), 1);
        QCOMPARE(keptIds(manager), QList<int> { 303 });
    }

    // The teacher takes the pen back from a student who leaves: the shapes she drew with
    // it stay hers for whoever finds them later (she herself, coming back), those sent
    // after it are refused.
    void shapesOfAPenTakenBackStay_data()
    {
        QTest::addColumn<QString>("topic");
        QTest::addColumn<bool>("wordFirst"); // the word on the pen comes before the shapes
        QTest::newRow("board, shapes first") << QStringLiteral("board") << false;
        QTest::newRow("slides, shapes first") << QStringLiteral("ppt") << false;
        QTest::newRow("slides, word first") << QStringLiteral("ppt") << true;
    }

    void shapesOfAPenTakenBackStay()
    {
        QFETCH(QString, topic);
        QFETCH(bool, wordFirst);
        ICanvasManager *manager = managerOf(topic);
        // Sets the time of sending by hand. The test needs it apart from the order of arrival,
        // because a shape is judged by when it was sent.
        const auto said = [](const QString &sender, const QString &topic, const QString &type,
                             qint64 timeMs, const QJsonObject &body) {
            SyncMessage message;
            message.senderId = sender;
            message.topic = topic;
            message.type = type;
            message.timeMs = timeMs;
            message.body = body;
            SyncChannel::instance()->receive(message);
        };
        // One word tells both the pen and its end: index 3, held until 2000. No earlier message in
        // this test gave her that pen.
        const auto takenBack = [&] {
            said(kTeacher, QStringLiteral("board"), QStringLiteral("penauth"), 2000,
                 { { "userId", kNoPen }, { "authorised", false }, { "index", 3 } });
        };
        // The word is played in either before or after the shapes, and both orders must end with
        // the same drawing.
        if (wordFirst)
            takenBack();
        said(kNoPen, topic, QStringLiteral("shape"), 1000,
             { { "record", recordText(303, false) } });
        said(kNoPen, topic, QStringLiteral("shape"), 3000,
             { { "record", recordText(313, false) } });
        // Drawn while she held pen 3, but with another student's number.
        said(kNoPen, topic, QStringLiteral("shape"), 1000,
             { { "record", recordText(202, false) } });
        if (!wordFirst)
            takenBack();
        // Shape 303 was sent at 1000, before the end at 2000, and carries her number, so it stays.
        // Shape 202 was sent at the same time but belongs to pen 2, so it does not.
        QCOMPARE(keptIds(manager), QList<int> { 303 });
    }

    // The channel keeps only the teacher's last word on a pen: the pens taken back before
    // come with it ("taken"), read entry by entry.
    void lastWordKeepsThePensTakenBack_data()
    {
        // The words leave out "userId", which the test body adds for every row.
        QTest::addColumn<QJsonObject>("word");
        QTest::addColumn<bool>("kept"); // her shape of pen 3, sent at 1000
        const QJsonObject pen3 { { "index", 3 }, { "until", 2000 } };
        // She holds pen 4 now, but shape 303 is judged by the entry for pen 3: sent at 1000,
        // before its end at 2000.
        QTest::newRow("a pen again, pen 3 taken before") << QJsonObject {
            { "authorised", true }, { "index", 4 }, { "taken", QJsonArray { pen3 } }
        } << true;
        QTest::newRow("no pen, pen 3 taken before") << QJsonObject {
            { "authorised", false }, { "index", 0 }, { "taken", QJsonArray { pen3 } }
        } << true;
        // The shape's 1000 lies after this end at 500, so it was drawn without the pen.
        QTest::newRow("pen 3 taken before the shape") << QJsonObject {
            { "authorised", false },
            { "index", 0 },
            { "taken", QJsonArray { QJsonObject { { "index", 3 }, { "until", 500 } } } }
        } << false;
        // The text "3" is not turned into the number 3; the entry gives no right.
        QTest::newRow("an index that is no number") << QJsonObject {
            { "authorised", false },
            { "index", 0 },
            { "taken", QJsonArray { QJsonObject { { "index", "3" }, { "until", 2000 } } } }
        } << false;
        // An entry without an end is not read as a pen held for ever.
        QTest::newRow("no time") << QJsonObject {
            { "authorised", false },
            { "index", 0 },
            { "taken", QJsonArray { QJsonObject { { "index", 3 } } } }
        } << false;
        // A time past any integer is refused before it is converted.
        QTest::newRow("a time past any integer") << QJsonObject {
            { "authorised", false },
            { "index", 0 },
            { "taken", QJsonArray { QJsonObject { { "index", 3 }, { "until", 1e300 } } } }
        } << false;
        QTest::newRow("taken is no list")
            << QJsonObject { { "authorised", false }, { "index", 0 }, { "taken", "3" } } << false;
    }

    void lastWordKeepsThePensTakenBack()
    {
        QFETCH(QJsonObject, word);
        QFETCH(bool, kept);
        // Built by hand and not through receiveFromMember(), because its time must be exactly 1000
        // to compare with the "until" values. It arrives before the word and so has to wait for
        // it.
        SyncMessage shape;
        shape.senderId = kNoPen;
        shape.topic = QStringLiteral("ppt");
        shape.type = QStringLiteral("shape");
        shape.timeMs = 1000;
        shape.body = { { "record", recordText(303, false) } };
        SyncChannel::instance()->receive(shape);
        word.insert(QStringLiteral("userId"), kNoPen);
        RoomcoreTesting::receiveFromMember(kTeacher, QStringLiteral("board"),
                                           QStringLiteral("penauth"), word);
        QCOMPARE(keptIds(StudentPPTManager::instance()).contains(303), kept);
    }

    void clearOnlyFromTheTeacher_data()
    {
        QTest::addColumn<QString>("sender");
        QTest::addColumn<bool>("taken");
        QTest::newRow("teacher") << kTeacher << true;
        QTest::newRow("pen holder") << kPenHolder << false;
        QTest::newRow("student without pen") << kNoPen << false;
    }

    void clearOnlyFromTheTeacher()
    {
        QFETCH(QString, sender);
        QFETCH(bool, taken);
        StudentBoardManager *board = StudentBoardManager::instance();
        RoomcoreTesting::receiveFromMember(kTeacher, QStringLiteral("board"),
                                           QStringLiteral("shape"),
                                           { { "record", recordText(kTeacherShape, false) } });
        QSignalSpy cleared(board, &ICanvasManager::onClearBoard);

        // The shape lies on page 0 and the clear names page -1, and the teacher's clear is still
        // expected to remove it.
        RoomcoreTesting::receiveFromMember(sender, QStringLiteral("board"), QStringLiteral("clear"),
                                           { { "page", -1 } });

        QCOMPARE(cleared.count(), taken ? 1 : 0);
        // What a member who joins later is handed.
        QCOMPARE(keptIds(board), taken ? QList<int>() : QList<int> { kTeacherShape });
    }

    // The column "cursor" is what the manager must report afterwards. Every sender asks for
    // "eraser", so the refused rows expect "cursor", the name that stands after a reset.
    void cursorOnlyFromTheTeacher_data()
    {
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QString>("cursor");
        QTest::newRow("teacher") << kTeacher << QStringLiteral("eraser");
        QTest::newRow("pen holder") << kPenHolder << QStringLiteral("cursor");
        QTest::newRow("student without pen") << kNoPen << QStringLiteral("cursor");
    }

    void cursorOnlyFromTheTeacher()
    {
        QFETCH(QString, sender);
        QFETCH(QString, cursor);
        RoomcoreTesting::receiveFromMember(
            sender, QStringLiteral("board"), QStringLiteral("cursor"),
            { { "name", "eraser" }, { "visible", true }, { "x", 30 }, { "y", 40 } });
        QCOMPARE(StudentBoardManager::instance()->getCursor(), cursor);
        // Visibility is checked as well as the name, so a refused message must leave both alone.
        QCOMPARE(StudentBoardManager::instance()->isCursorVisible(), sender == kTeacher);
    }

    // "[]" is the answer when nothing is stored for the page. The teacher's row runs first and
    // stores "[9]", so the later rows also rely on init() having emptied the store.
    void slideDrawingOnlyFromTheTeacher_data()
    {
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QString>("answer");
        QTest::newRow("teacher") << kTeacher << QStringLiteral("[9]");
        QTest::newRow("pen holder") << kPenHolder << QStringLiteral("[]");
        QTest::newRow("student without pen") << kNoPen << QStringLiteral("[]");
    }

    void slideDrawingOnlyFromTheTeacher()
    {
        QFETCH(QString, sender);
        QFETCH(QString, answer);
        // The live id travels as text, "77", and is asked for below as the number 77. It must
        // match together with resource 17 and page 2 for the drawing to be found.
        RoomcoreTesting::receiveFromMember(
            sender, QStringLiteral("tiku"), QStringLiteral("slide"),
            { { "liveId", "77" }, { "resourceId", 17 }, { "pageIndex", 2 }, { "data", "[9]" } });
        QSignalSpy answers(PPTTiku::instance(), &PPTTiku::onGetCanvasData);
        PPTTiku::instance()->getBoardData(77, 17, 2);
        // wait() needs a signal that comes after it is called, so this relies on the answer being
        // given later from the event loop and not inside getBoardData().
        QVERIFY(answers.wait());
        QCOMPARE(answers.first().at(2).toString(), answer);
    }
};

// No window is needed, but an application object is: the posted calls in keptIds() and the wait
// for the slides' answer depend on its event handling.
QTEST_GUILESS_MAIN(TestBoardSenders)
#include "tst_boardsenders.moc"
