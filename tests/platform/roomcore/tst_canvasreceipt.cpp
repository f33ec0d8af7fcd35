// What a drawable page's manager takes in, in a process without a GUI application, as a
// headless member runs: every kind of record, pictures included, reaches the page as it
// was sent and joins the kept drawing, a long stroke as one whole; a record that does not
// read is said once in the log and goes to nobody.
#include "roomcore/canvasprotocolbuilder.h"
#include "roomcore/canvasrecordparts.h"
#include "roomcore/datacenter.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/studentboardmanager.h"
#include "roomcore/usermanager.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QTest>

#include <functional>

namespace {

const QString kTeacher = QStringLiteral("t-1");
const QString kPenHolder = QStringLiteral("s-2"); // holds pen index 2
const QString kBoard = QStringLiteral("board");

// How many times the log said a canvas record was refused.
int g_refusals = 0;
QtMessageHandler g_previousHandler = nullptr;

// Counts the refusals and passes every message on, so the handler that was there before still
// reports it.
void countRefusals(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.startsWith(QLatin1String("canvas record refused")))
        ++g_refusals;
    g_previousHandler(type, context, message);
}

// Every text made here lies on page 1 of resource 17, the same pair that the clear message in
// longStrokeIsTakenWhole names.
QString textOf(const CanvasProtocolBase &record)
{
    IndexCanvasProtocolAlt where;
    where.pageIndex = 1;
    where.resourceId = 17;
    return QString::fromStdString(CanvasProtocolBuilder::toString(record, where));
}

// Despite its name it makes any two-point pen record: the type decides whether that is a stroke
// or, as in one row, a rectangle.
CanvasProtocolPtr stroke(int id, int type)
{
    return std::make_shared<CanvasPenProtocol>(
        false, id, Qt::blue, std::vector<PointData> { PointData(10, 10, 4), PointData(50, 40, 4) },
        type);
}

// A stroke too long for one message.
CanvasPenProtocol longStroke(int id)
{
    std::vector<PointData> points;
    // Rows of 900 points, each row 3.1 lower: point 901 lies at 101.37, 83.1. No two points are
    // equal, so a part lost, repeated or joined out of order changes the text.
    for (int i = 0; i < 20000; ++i)
        points.emplace_back(100 + (i % 900) * 1.37, 80 + (i / 900) * 3.1, 4);
    return CanvasPenProtocol(false, id, Qt::blue, points, CanvasProtocolBase::Pen);
}

// The drawing the manager keeps for whoever joins, as its records' texts by id.
QMap<int, QString> kept(ICanvasManager *manager)
{
    QMap<int, QString> records;
    // The connection has no context object and its lambda writes to a local map, so it must be cut
    // before the function returns; otherwise a later answer would write to a map that is gone.
    QMetaObject::Connection handed = QObject::connect(
        manager, &ICanvasManager::onRestoreCanvasData, [&records](const StringMap &texts) {
            for (const auto &entry : texts) {
                // The id is read from the record itself, not from the map's key. A kept text that
                // does not read is left out here and also adds to the refusal count.
                IndexCanvasProtocolAlt page;
                if (const CanvasProtocolPtr record
                    = CanvasProtocolBuilder::parseCanvasProtocol(entry.second, &page))
                    records.insert(record->id, QString::fromStdString(entry.second));
            }
        });
    // The answer comes as a call posted to the manager. No event loop runs inside a test slot, so
    // the posted calls are delivered by hand on the next line.
    manager->syncBoard();
    QCoreApplication::sendPostedEvents(manager, QEvent::MetaCall); // the answer
    QObject::disconnect(handed);
    return records;
}

// Everything the manager hands up, as texts.
QStringList handedUp(ICanvasManager *manager, const std::function<void()> &receive)
{
    QStringList texts;
    // Ends all three connections when the function returns. It is declared after the list the
    // lambdas fill, so it is destroyed first.
    QObject context;
    // Freehand points come as an array, shapes and changes as maps; all go into one list with the
    // map keys dropped. A record handed up twice, or through two signals, therefore appears twice.
    QObject::connect(manager, &ICanvasManager::onAddPenData, &context,
                     [&texts](const StringArray &records) {
                         for (const std::string &text : records)
                             texts.append(QString::fromStdString(text));
                     });
    const auto takeMap = [&texts](const StringMap &records) {
        for (const auto &entry : records)
            texts.append(QString::fromStdString(entry.second));
    };
    QObject::connect(manager, &ICanvasManager::onAddShapeData, &context, takeMap);
    QObject::connect(manager, &ICanvasManager::onHandleShapeData, &context, takeMap);
    // The signals must arrive during this call, since the list is returned straight after it.
    receive();
    return texts;
}

} // namespace

// Each test looks at a receipt from two sides: handedUp collects what the page is given while the
// message comes in, and kept asks afterwards for what a later joiner would get.
class TestCanvasReceipt : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { g_previousHandler = qInstallMessageHandler(countRefusals); }
    void cleanupTestCase() { qInstallMessageHandler(g_previousHandler); }

    // Runs before every data row, not only before every test. The rows count on an empty drawing
    // at the start, as some compare the whole of what is kept.
    void init()
    {
        RoomcoreTesting::resetRoom();
        UserManager::instance()->setRole(0);
        // This member is neither the teacher nor the pen holder, so every record in the rows comes
        // from somebody else.
        UserManager::instance()->setUserId(QStringLiteral("s-1"));
        UserManager::instance()->setTeacherId(kTeacher);
        auto model = std::make_shared<ClassroomModel>();
        // Shape ids are shared out in blocks of this size by pen index: index 2 owns 200 to 299.
        // That is why the pen holder's 202 is taken and 301 is not.
        model->shapeIdBlockSize = 100;
        DataCenter::instance()->setClassroomModel(model);
        StudentBoardManager::instance(); // listens from the start, as in the program
        // The right to draw arrives as a message from the teacher, so the manager must exist
        // before it is sent. If it did not take effect, the check below fails here and the row is
        // not run.
        RoomcoreTesting::receiveFromMember(
            kTeacher, kBoard, QStringLiteral("penauth"),
            { { "userId", kPenHolder }, { "authorised", true }, { "index", 2 } });
        QCOMPARE(StudentBoardManager::instance()->penIndex(kPenHolder), 2);
        // Cleared last, so that nothing logged during the set-up counts against a row.
        g_refusals = 0;
    }

    void everyKindReachesThePage_data()
    {
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QString>("type");
        QTest::addColumn<CanvasProtocolPtr>("record");
        QTest::addColumn<bool>("keptForLaterJoiners");
        const QString shape = QStringLiteral("shape");
        const QString change = QStringLiteral("change");
        const QString pen = QStringLiteral("pen");
        QTest::newRow("stroke") << kTeacher << shape << stroke(300, CanvasProtocolBase::Pen)
                                << true;
        QTest::newRow("rectangle")
            << kTeacher << shape << stroke(301, CanvasProtocolBase::Rectangle) << true;
        QTest::newRow("text") << kTeacher << shape
                              << CanvasProtocolPtr(std::make_shared<CanvasTextProtocol>(
                                     302, QRectF(10, 20, 200, 40), QStringLiteral("hello"), 24,
                                     Qt::red, true))
                              << true;
        QTest::newRow("picture") << kTeacher << shape
                                 << CanvasProtocolPtr(std::make_shared<CanvasImageProtocol>(
                                        303, QStringLiteral("https://img.example/a.png"),
                                        QRectF(100, 50, 320, 240)))
                                 << true;
        // No shape with id 304 was sent before, yet the change is both handed up and kept.
        QTest::newRow("picture moved")
            << kTeacher << change
            << CanvasProtocolPtr(std::make_shared<CanvasImageProtocol>(
                   304, QStringLiteral("https://img.example/b.png"), QRectF(0, 0, 64, 64)))
            << true;
        // Points of type pen are handed up at once but leave nothing in the kept drawing; this is
        // the one row where the two differ.
        QTest::newRow("live points")
            << kTeacher << pen << stroke(305, CanvasProtocolBase::Pen) << false;
        QTest::newRow("pen holder's own picture")
            << kPenHolder << shape
            << CanvasProtocolPtr(std::make_shared<CanvasImageProtocol>(
                   202, QStringLiteral("https://img.example/c.png"), QRectF(5, 5, 50, 50)))
            << true;
    }

    void everyKindReachesThePage()
    {
        QFETCH(QString, sender);
        QFETCH(QString, type);
        QFETCH(CanvasProtocolPtr, record);
        QFETCH(bool, keptForLaterJoiners);
        ICanvasManager *manager = StudentBoardManager::instance();
        const QString text = textOf(*record);

        const QStringList handed = handedUp(manager, [&]() {
            RoomcoreTesting::receiveFromMember(sender, kBoard, type, { { "record", text } });
        });

        // A list of exactly one text: the record is handed up once and unchanged.
        QCOMPARE(handed, QStringList { text });
        // A missing id gives an empty string, which is what a record that is not kept should
        // yield.
        QCOMPARE(kept(manager).value(record->id), keptForLaterJoiners ? text : QString());
        // Checked after the kept texts have been read back, so a kept text that does not read
        // fails here too.
        QCOMPARE(g_refusals, 0);
    }

    // The parts of a long stroke are judged, kept and handed up as the one whole record, on
    // its own page.
    void longStrokeIsTakenWhole_data()
    {
        QTest::addColumn<QString>("sender");
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("taken");
        QTest::newRow("teacher's") << kTeacher << 300 << true;
        QTest::newRow("pen holder's own") << kPenHolder << 202 << true;
        // 301 lies outside the holder's block. The record itself reads well, so it is dropped
        // without a refusal in the log.
        QTest::newRow("pen holder's, of another's shape") << kPenHolder << 301 << false;
    }

    void longStrokeIsTakenWhole()
    {
        QFETCH(QString, sender);
        QFETCH(int, id);
        QFETCH(bool, taken);
        ICanvasManager *manager = StudentBoardManager::instance();
        const CanvasPenProtocol record = longStroke(id);
        IndexCanvasProtocolAlt where;
        where.pageIndex = 1;
        where.resourceId = 17;
        const QString whole = textOf(record);
        const QVector<QByteArray> parts = CanvasRecordParts::split(record, where, 40 * 1024);
        // With a single part the rest would pass without anything being joined.
        QVERIFY(parts.size() > 1);

        const QStringList handed = handedUp(manager, [&]() {
            // All parts carry the same sent value and the same total; the index, counted from 0,
            // tells them apart.
            for (int i = 0; i < parts.size(); ++i)
                RoomcoreTesting::receiveFromMember(sender, kBoard, QStringLiteral("shape"),
                                                   { { "record", QString::fromUtf8(parts.at(i)) },
                                                     { "sent", "9" },
                                                     { "part", i },
                                                     { "parts", parts.size() } });
        });

        // The joined text must equal the text of the uncut record, and no part may be handed up by
        // itself.
        QCOMPARE(handed, taken ? QStringList { whole } : QStringList());
        QCOMPARE(kept(manager).value(id), taken ? whole : QString());
        QCOMPARE(g_refusals, 0);
        // Kept on its page: clearing the page takes it away.
        RoomcoreTesting::receiveFromMember(kTeacher, kBoard, QStringLiteral("clear"),
                                           { { "page", 1 }, { "resource", 17 } });
        // Meaningful for the two rows that were taken; in the third the drawing was empty already.
        QVERIFY(kept(manager).isEmpty());
    }

    void unreadableRecordGoesToNobody_data()
    {
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("text");
        const QString shape = QStringLiteral("shape");
        const QString pen = QStringLiteral("pen");
        // Writing does not check the bounds, so a box far too large can be made into text here; it
        // is the reading side that refuses it.
        const QString box = textOf(*std::make_shared<CanvasImageProtocol>(306, QStringLiteral("u"),
                                                                          QRectF(0, 0, 1e9, 1e9)));
        QTest::newRow("not JSON") << kTeacher << shape << QStringLiteral("{\"id\":3");
        QTest::newRow("no id") << kTeacher << shape << QStringLiteral("{\"type\":0}");
        QTest::newRow("no such kind")
            << kTeacher << shape << QStringLiteral("{\"id\":3,\"type\":9}");
        QTest::newRow("picture of a billion units") << kTeacher << shape << box;
        // An empty array parses as JSON but is not an object, so it is refused all the same.
        QTest::newRow("changed, not JSON")
            << kTeacher << QStringLiteral("change") << QStringLiteral("[]");
        QTest::newRow("live points, not JSON") << kTeacher << pen << QStringLiteral("x");
        QTest::newRow("pen holder, not JSON") << kPenHolder << shape << QStringLiteral("{");
        // Id 202 is the holder's own, which leaves the unknown type as the only ground for
        // refusal.
        QTest::newRow("pen holder's live points, no such kind")
            << kPenHolder << pen << QStringLiteral("{\"id\":202,\"type\":9}");
    }

    void unreadableRecordGoesToNobody()
    {
        QFETCH(QString, sender);
        QFETCH(QString, type);
        QFETCH(QString, text);
        ICanvasManager *manager = StudentBoardManager::instance();
        // A good record goes in first, outside the watched call, to show that a refused one
        // neither replaces nor removes what is kept.
        const QString before = textOf(*stroke(300, CanvasProtocolBase::Pen));
        RoomcoreTesting::receiveFromMember(kTeacher, kBoard, QStringLiteral("shape"),
                                           { { "record", before } });

        const QStringList handed = handedUp(manager, [&]() {
            RoomcoreTesting::receiveFromMember(sender, kBoard, type, { { "record", text } });
        });

        QCOMPARE(handed, QStringList());
        // Exactly one, so the record is not reported again by a second reading. It is checked
        // before the kept texts are read, which could add refusals of their own.
        QCOMPARE(g_refusals, 1);
        QCOMPARE(kept(manager), (QMap<int, QString> { { 300, before } }));
    }
};

QTEST_GUILESS_MAIN(TestCanvasReceipt)
#include "tst_canvasreceipt.moc"
